#pragma once

#include <string>
#include <string_view>

namespace pralix {

// Bytes as text, with every invalid UTF-8 sequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// Whether the bytes are UTF-8 text as they stand.
bool is_valid_utf8(std::string_view bytes);

// The characters of UTF-8 text, each invalid sequence read as U+FFFD.
std::u32string decode_utf8(std::string_view bytes);
// UTF-8 text of characters, which must be Unicode scalar values.
std::string encode_utf8(std::u32string_view text);
// Appends the UTF-8 form of one such character.
void append_utf8(std::string& out, char32_t c);

}  // namespace pralix
