#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pralix::testing {

// One entry of a hand-made tar archive, for archives that ordinary tools will not write.
struct TarEntry {
  std::string name;
  char type = '0';  // '0' file, '2' symbolic link, '5' folder, ...
  unsigned mode = 0755;
  std::string data;
  std::string link;  // the target of a link
};

// A ustar archive of the entries, with its two closing blocks.
std::string tar_of(const std::vector<TarEntry>& entries);

// The bytes compressed as one gzip stream.
std::string gzip_of(std::string_view data);

}  // namespace pralix::testing
