#pragma once

#include <cstdint>
#include <optional>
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
  // The size its header declares in place of the data's, for an archive that lies about it.
  std::optional<std::uint64_t> declared_size = {};
};

// A ustar archive of the entries, with its two closing blocks.
std::string tar_of(const std::vector<TarEntry>& entries);

// The bytes, then `zeros` zero bytes, compressed as one gzip stream; the zeros are never held
// whole, so a stream that unpacks to gigabytes costs only its compressed size.
std::string gzip_of(std::string_view data, std::uint64_t zeros = 0);

}  // namespace pralix::testing
