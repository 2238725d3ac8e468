#pragma once

#include <string>

namespace pralix {

// The path of this process's executable, read at the first call: call it at start-up, before an
// update can replace the file (afterwards the process's own link names the replaced one).
const std::string& running_executable();

}  // namespace pralix
