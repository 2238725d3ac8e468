#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pralix {

// Whether `part` occurs anywhere in `text` (an empty part always does).
bool contains(std::string_view text, std::string_view part);

// Removes Unicode white space at both ends.
std::string_view trim(std::string_view text);

// The words of `text` between runs of Unicode white space, without empty ones.
std::vector<std::string_view> split_words(std::string_view text);

// Calls `on_line` with each piece of `text` between line feeds, in order: a text without one is
// one line (an empty text one empty line), and a last line feed is followed by an empty line.
// A callback that answers a bool stops the walk by answering false.
template <class OnLine>
void for_each_line(std::string_view text, OnLine&& on_line) {
  for (;;) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if constexpr (std::is_same_v<std::invoke_result_t<OnLine&, std::string_view>, bool>) {
      if (!on_line(line)) return;
    } else {
      on_line(line);
    }
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

// The lines of `for_each_line`.
std::vector<std::string_view> split_lines(std::string_view text);

// Takes the first line off `text`, its line feed with it, and answers it without the line feed:
// for reading a long text one line at a time.
std::string_view take_line(std::string_view& text);

// `text` with every occurrence of `from` (not empty) replaced by `to`, left to right.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

// `text` without its control characters (C0, DEL and C1, NUL included), for a device's or a tool's
// texts that are shown as they stand. The rest, invalid UTF-8 too, is kept byte for byte.
std::string without_control_chars(std::string_view text);

// An ASCII digit, whatever the locale.
constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}

// The letters that a hexadecimal digit may be written in: some ids are lower case only.
enum class HexLetters { LowerCase, EitherCase };

// An ASCII hexadecimal digit whose letters, if any, are of the case that `letters` allows.
constexpr bool is_hex_digit(char c, HexLetters letters) {
  return is_ascii_digit(c) || (c >= 'a' && c <= 'f') ||
         (letters == HexLetters::EitherCase && c >= 'A' && c <= 'F');
}

// ASCII letters lowered, every other byte as it stands.
std::string ascii_lower(std::string_view text);

// Unicode lower-casing of UTF-8 text, one character into one or more ("İ" becomes "i" with a
// combining dot). A capital sigma always becomes "σ": the final form needs the word around it.
// Invalid sequences become U+FFFD.
std::string lower_case(std::string_view text);

// Unicode upper-casing of UTF-8 text with the full mapping, one character into up to three
// ("ß" becomes "SS"). Invalid sequences become U+FFFD.
std::string upper_case(std::string_view text);

}  // namespace pralix
