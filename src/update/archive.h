#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "update/outcome.h"

namespace pralix {

// The largest program a release archive may unpack to.
inline constexpr std::size_t kMaxUnpackedSize = std::size_t(512) << 20;

// The one executable file of a release archive, a gzip-compressed tar (ustar or GNU headers),
// unpacked as it streams: only the program's own bytes are kept, in a buffer of the size its
// header declares. Folders are skipped, and a pax `path` names the entry after it. Links, devices,
// other special entries, names that climb out with ".." or are absolute (also pax names), a
// second file, an empty or non-executable file, a file larger than `limit`, a tar larger than
// `limit` and 1 MiB of headers, and a broken header or gzip stream are refused.
Outcome<std::vector<std::uint8_t>> program_of_release_archive(std::span<const std::uint8_t> archive,
                                                              std::size_t limit = kMaxUnpackedSize);

}  // namespace pralix
