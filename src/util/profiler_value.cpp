#include "util/profiler_value.h"

#include "util/strings.h"

namespace pralix {

std::optional<std::string> find_profiler_value(std::string_view text, std::string_view key) {
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    if (const auto value = value_after_key(trim(text.substr(start, end - start)), key)) {
      return std::string(*value);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string_view> value_after_key(std::string_view piece, std::string_view key) {
  if (!piece.starts_with(key)) return std::nullopt;
  piece.remove_prefix(key.size());
  while (piece.starts_with(':')) piece.remove_prefix(1);
  return trim(piece);
}

}  // namespace pralix
