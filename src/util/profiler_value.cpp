/*
 * Picks values out of "key: value" text; value_after_key answers with a view into its input,
 * find_profiler_value with a copy.
 */
#include "util/profiler_value.h"

#include "util/strings.h"

namespace pralix {

std::optional<std::string> find_profiler_value(std::string_view text, std::string_view key) {
  std::optional<std::string> found;
  for_each_line(text, [&](std::string_view line) {
    if (const auto value = value_after_key(trim(line), key)) found = std::string(*value);
    return !found;
  });
  return found;
}

std::optional<std::string_view> value_after_key(std::string_view piece, std::string_view key) {
  // Key "Serial" also matches "Serial Number: X" and then gives "Number: X".
  if (!piece.starts_with(key)) return std::nullopt;
  piece.remove_prefix(key.size());
  while (piece.starts_with(':')) piece.remove_prefix(1);
  return trim(piece);
}

}  // namespace pralix
