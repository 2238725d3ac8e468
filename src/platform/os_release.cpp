/*
 * Turns os-release text into version strings: each line's key and unquoted value go into a map,
 * and the result is put together from that, so a repeated key keeps its last value.
 */
#include "platform/os_release.h"

#include <map>
#include <string>

#include "util/strings.h"

namespace pralix::platform {
namespace {

// A value as the file writes it: bare, or in single or double quotes with backslash escapes.
std::string unquote(std::string_view value) {
  // The size check keeps a lone quote from pairing with itself.
  if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') ||
      value.back() != value.front()) {
    return std::string(value);
  }
  value = value.substr(1, value.size() - 2);
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // The escaped character is kept as it is; a backslash at the very end stays.
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    out += value[i];
  }
  return out;
}

}  // namespace

OsReading parse_os_release(std::string_view text) {
  std::map<std::string, std::string, std::less<>> values;
  for_each_line(text, [&](std::string_view raw) {
    const std::string_view line = trim(raw);
    const size_t eq = line.find('=');
    if (line.starts_with('#') || eq == std::string_view::npos) return;
    values[std::string(line.substr(0, eq))] = unquote(line.substr(eq + 1));
  });
  const auto value = [&](std::string_view key) {
    const auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  };
  OsReading os;
  const std::string version = value("VERSION_ID");
  // Without VERSION_ID the long version stays unset too, even when NAME is there.
  if (version.empty()) return os;
  os.version = version;
  std::string long_version = value("NAME");
  for (const std::string& part : {version, value("VERSION_CODENAME")}) {
    if (part.empty()) continue;
    // An empty part adds no stray blank: "X", "12" and no codename give "X 12".
    if (!long_version.empty()) long_version += ' ';
    long_version += part;
  }
  os.long_version = long_version;
  return os;
}

}  // namespace pralix::platform
