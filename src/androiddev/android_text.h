#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pralix {

// The readers of the key and value forms that the device's shell commands print.

// The value of the first line of `dumpsys` output that begins with `key` once trimmed (a prefix
// test), after the key and its colons, trimmed; nothing when no line begins with it.
std::optional<std::string> dumpsys_line_value(std::string_view text, std::string_view key);

// A number as a device prints it, possibly in square brackets ("[95]"): a decimal with an
// optional sign, fraction and exponent, or inf, infinity or nan in any case; nothing for nothing
// and for any other text.
std::optional<double> parse_number_text(const std::optional<std::string>& text);

// The number after `key` in a line of comma-separated "key: number" pieces; a piece that begins
// with the key but holds no number is passed over.
std::optional<double> batterystats_field_value(std::string_view text, std::string_view key);

// The text after `key` in a line of "key: value" fields separated by ", " (a prefix test: the key
// Type also matches TypeX).
std::optional<std::string> key_value_field(std::string_view line, std::string_view key);

}  // namespace pralix
