#include "androiddev/android_text.h"

#include "util/numbers.h"
#include "util/profiler_value.h"
#include "util/strings.h"

namespace pralix {
namespace {

// The value of the first piece of `text`, split at `separator`, that begins with `key` and gives
// an answer through `read`.
template <class Read>
auto first_piece_value(std::string_view text, std::string_view separator, std::string_view key,
                       Read read) -> decltype(read(std::string_view())) {
  for (;;) {
    const size_t end = text.find(separator);
    if (const auto value = value_after_key(trim(text.substr(0, end)), key)) {
      if (auto answer = read(*value)) return answer;
    }
    if (end == std::string_view::npos) return std::nullopt;
    text.remove_prefix(end + separator.size());
  }
}

}  // namespace

std::optional<std::string> dumpsys_line_value(std::string_view text, std::string_view key) {
  return find_profiler_value(text, key);
}

std::optional<double> parse_number_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view number = *text;
  while (number.starts_with('[') || number.starts_with(']')) number.remove_prefix(1);
  while (number.ends_with('[') || number.ends_with(']')) number.remove_suffix(1);
  return parse_f64(trim(number));
}

std::optional<double> batterystats_field_value(std::string_view text, std::string_view key) {
  return first_piece_value(text, ",", key, [](std::string_view v) { return parse_f64(v); });
}

std::optional<std::string> key_value_field(std::string_view line, std::string_view key) {
  // The first piece that begins with the key gives the answer, whatever it holds.
  return first_piece_value(line, ", ", key,
                           [](std::string_view v) { return std::optional<std::string>(v); });
}

}  // namespace pralix
