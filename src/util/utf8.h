#pragma once

#include <string>
#include <string_view>

namespace pralix {

// Bytes as text, with every invalid UTF-8 sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// Whether the bytes are UTF-8 text as they stand.
bool is_valid_utf8(std::string_view bytes);

}  // namespace pralix
