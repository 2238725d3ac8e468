#pragma once

#include <string>

namespace pralix {

// The system's message for an error number followed by " (os error N)", such as
// "File exists (os error 17)".
std::string os_error_text(int code);

}  // namespace pralix
