/*
 * Parses whole texts into numbers with std::from_chars and adds without wrapping. The public
 * parsers take the sign off themselves, because from_chars refuses a leading "+", and then demand
 * that the rest is used up to its last character. Integers go through the unsigned 64-bit parse
 * and are narrowed by a range check afterwards.
 */
#include "util/numbers.h"

#include <charconv>
#include <limits>

namespace pralix {
namespace {

template <class T>
std::optional<T> parse_whole(std::string_view text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops quietly at the first character that does not fit, so "12x" is caught only by
  // comparing the end.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

bool all_digits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

template <class F>
std::optional<F> parse_float(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  // A second sign is refused here, since from_chars would itself accept the "-5" left of "+-5".
  if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
  F value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Can stand before the range check: for an out-of-range number the end still points past all of
  // its characters.
  if (end != text.data() + text.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Beyond its range a parse gives infinity, below it zero. Below takes a negative
    // exponent or a text that starts with a zero integer part.
    const bool small = text.find("e-") != std::string_view::npos ||
                       text.find("E-") != std::string_view::npos || text.starts_with("0.") ||
                       text.starts_with('.');
    value = small ? F(0) : std::numeric_limits<F>::infinity();
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  // Negating last keeps the sign of zero and infinity: "-0" gives -0.0.
  return negative ? -value : value;
}

}  // namespace

std::uint64_t add_saturated(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum;
  return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

std::optional<std::uint64_t> parse_u64(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (!all_digits(text)) return std::nullopt;
  return parse_whole<std::uint64_t>(text);
}

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  const auto value = parse_u64(text);
  if (!value || *value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::optional<std::int64_t> parse_i64(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (!all_digits(text)) return std::nullopt;
  const auto magnitude = parse_whole<std::uint64_t>(text);
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // The negative side reaches one further: 9223372036854775808 passes only with a "-".
  if (!magnitude || *magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
  // Subtracted as unsigned, because the smallest value's magnitude does not fit in a signed 64-bit
  // integer.
  if (negative) return static_cast<std::int64_t>(0 - *magnitude);
  return static_cast<std::int64_t>(*magnitude);
}

std::optional<float> parse_f32(std::string_view text) {
  return parse_float<float>(text);
}

std::optional<double> parse_f64(std::string_view text) {
  return parse_float<double>(text);
}

std::optional<float> digits_to_f32(std::string_view digits) {
  // Keeps out what parse_f32 would take, such as "1e3", "1.5" or "inf".
  if (!all_digits(digits)) return std::nullopt;
  return parse_f32(digits);
}

}  // namespace pralix
