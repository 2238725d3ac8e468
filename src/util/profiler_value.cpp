#include "util/profiler_value.h"

#include "util/strings.h"

namespace pralix {

std::optional<std::string> find_profiler_value(std::string_view text, std::string_view key) {
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    std::string_view line = trim(text.substr(start, end - start));
    if (line.starts_with(key)) {
      line.remove_prefix(key.size());
      while (line.starts_with(':')) line.remove_prefix(1);
      return std::string(trim(line));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace pralix
