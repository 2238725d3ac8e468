/*
 * Picks single property values out of `ioreg` text by searching for the quoted key, without
 * parsing the registry's structure. There are two ways of matching: the digit lookups accept any
 * blanks around "=" and go on to later places when one does not fit, while the text lookups want
 * the exact spacing and settle on the first match. The charge calculation at the end works on two
 * numbers already read.
 */
#include "device/ioreg.h"

#include <cmath>

#include "util/numbers.h"
#include "util/strings.h"

namespace pralix {
namespace {

bool is_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_word_char(char c) {
  return is_ascii_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

std::string quoted_key(std::string_view key) {
  std::string pattern = "\"";
  pattern += key;
  pattern += '"';
  return pattern;
}

// The first place where the quoted key is followed (blanks allowed) by "=" and a run of ASCII
// digits that `read` accepts.
template <class Read>
auto first_digit_run(std::string_view text, std::string_view key, Read read)
    -> decltype(read(text)) {
  const std::string pattern = quoted_key(key);
  // Each rejected place resumes the search one character further on. For an unsigned 32-bit
  // reader, `"Cap" = 99999999999` followed by `"Cap"=85` gives 85, because `read` refuses the
  // first run.
  for (size_t at = text.find(pattern); at != std::string_view::npos;
       at = text.find(pattern, at + 1)) {
    size_t i = at + pattern.size();
    while (i < text.size() && is_blank(text[i])) ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && is_blank(text[i])) ++i;
    size_t end = i;
    while (end < text.size() && is_ascii_digit(text[end])) ++end;
    // No digit follows the "=", as with a sign, a quote or a brace, so this place is passed over.
    if (end == i) continue;
    if (const auto value = read(text.substr(i, end - i))) return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<float> ioreg_int_value(std::string_view text, std::string_view key) {
  return first_digit_run(text, key, digits_to_f32);
}

std::optional<std::uint32_t> ioreg_u32_value(std::string_view text, std::string_view key) {
  return first_digit_run(text, key, [](std::string_view digits) { return parse_u32(digits); });
}

std::optional<std::string> ioreg_value_text(std::string_view text, std::string_view key) {
  const std::string pattern = quoted_key(key) + " = ";
  const size_t at = text.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  const size_t start = at + pattern.size();
  // A value that starts with another character, such as a quote or a brace, gives an empty text
  // and not nothing: the key was found.
  size_t end = start;
  while (end < text.size() && is_word_char(text[end])) ++end;
  return std::string(text.substr(start, end - start));
}

std::optional<std::int64_t> ioreg_value_integer(std::string_view text, std::string_view key) {
  const auto value = ioreg_value_text(text, key);
  // The text lookup keeps "-", which is how negative values get through here, unlike in the digit
  // lookups.
  return value ? parse_i64(*value) : std::nullopt;
}

std::optional<std::string> ioreg_quoted_text(std::string_view text, std::string_view key) {
  const std::string pattern = quoted_key(key) + " = <\"";
  const size_t at = text.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  const size_t start = at + pattern.size();
  const size_t end = text.find('"', start);
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

float registry_charge_pct(float current_capacity, std::optional<float> max_capacity) {
  // Without a maximum there is nothing to divide by, and a maximum of 100 or less, zero included,
  // never reaches the division.
  if (!max_capacity || *max_capacity <= 100.0f) return current_capacity;
  // 4321 of 5000 gives 86.42 and so 86. The result is not capped, so a charge above the maximum
  // comes out above 100.
  return std::round(current_capacity / *max_capacity * 100.0f);
}

}  // namespace pralix
