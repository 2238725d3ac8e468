#include "lib/reveal_file.h"

#include <sys/stat.h>

#include <algorithm>

#include "util/environment.h"
#include "util/path.h"

namespace pralix {

bool inside_home(std::string_view path, std::string_view home) {
  const auto parts = path_components(path);
  if (std::ranges::find(parts, "..") != parts.end()) return false;
  const auto home_parts = path_components(home);
  return parts.size() >= home_parts.size() &&
         std::equal(home_parts.begin(), home_parts.end(), parts.begin());
}

bool reveal_file(const std::string& path, const Opener& opener) {
  const auto home = nonempty_env("HOME");
  if (!home || !inside_home(path, *home)) return false;
  // No file's path holds a NUL; the system calls would see a shorter one.
  struct stat status;
  if (path.find('\0') != std::string::npos || stat(path.c_str(), &status) != 0) return false;
  return opener.reveal(path);
}

}  // namespace pralix
