#pragma once

#include <optional>
#include <string_view>

namespace pralix {

// The full upper case of a character whose upper case is two or three characters ("ß" gives
// "SS"); none for every other character, whose single upper case the C library knows.
std::optional<std::u32string_view> multi_char_upper(char32_t c);

}  // namespace pralix
