/*
 * Splits and joins paths purely as text, so links and ".." are not resolved. The components are
 * views into the caller's text, which must outlive them.
 */
#include "util/path.h"

namespace pralix {

std::vector<std::string_view> path_components(std::string_view path) {
  std::vector<std::string_view> out;
  size_t i = 0;
  if (path.starts_with('/')) {
    out.push_back(path.substr(0, 1));
    i = 1;
  }
  while (i < path.size()) {
    const size_t end = std::min(path.find('/', i), path.size());
    const std::string_view part = path.substr(i, end - i);
    // "./a//./b" gives ".", "a", "b", while "/./a" gives "/", "a".
    if (!part.empty() && (part != "." || (i == 0 && out.empty()))) out.push_back(part);
    i = end + 1;
  }
  return out;
}

std::optional<std::string_view> last_component(std::string_view path) {
  const auto parts = path_components(path);
  if (parts.empty()) return std::nullopt;
  const std::string_view last = parts.back();
  if (last == "/" || last == "." || last == "..") return std::nullopt;
  return last;
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && !out.ends_with('/')) out += '/';
  out.append(name);
  return out;
}

}  // namespace pralix
