#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pralix {

// The sum, or the largest value when it would not fit.
std::uint64_t add_saturated(std::uint64_t a, std::uint64_t b);

// Whole-text number parsers for figures that tools print. Each accepts the text only when all
// of it is the number: no blanks, no trailing characters.

// Decimal digits with one optional leading "+"; nothing on overflow.
std::optional<std::uint64_t> parse_u64(std::string_view text);
std::optional<std::uint32_t> parse_u32(std::string_view text);

// Decimal digits with at most one leading "+" or "-"; nothing outside the signed 64-bit range.
std::optional<std::int64_t> parse_i64(std::string_view text);

// A decimal number with an optional sign, fraction and exponent ("87", "-1.5", "2e3"), or
// "inf"/"nan"; a value beyond the range of its width parses as infinity.
std::optional<float> parse_f32(std::string_view text);
std::optional<double> parse_f64(std::string_view text);

// A run of ASCII digits as a 32-bit float (rounded to the nearest float, infinity when it is
// beyond the range); nothing for an empty run or any other character.
std::optional<float> digits_to_f32(std::string_view digits);

}  // namespace pralix
