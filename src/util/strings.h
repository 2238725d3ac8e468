#pragma once

#include <string_view>

namespace pralix {

// Removes Unicode white space at both ends.
std::string_view trim(std::string_view text);

}  // namespace pralix
