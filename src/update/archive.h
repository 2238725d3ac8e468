#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "update/outcome.h"

namespace pralix {

// The largest program a release archive may unpack to.
inline constexpr std::size_t kMaxUnpackedSize = std::size_t(512) << 20;

// The data of a gzip stream, at most `limit` bytes of it.
Outcome<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> compressed,
                                          std::size_t limit = kMaxUnpackedSize);

// The one executable file of a tar archive (ustar or GNU headers). Folders and pax headers are
// skipped; links, devices, other special entries, names that climb out with "..", absolute
// names, a second file, an empty or non-executable file and a broken header are refused.
Outcome<std::vector<std::uint8_t>> single_executable_of_tar(std::span<const std::uint8_t> tar);

// Both steps, for a release archive (a gzip-compressed tar).
Outcome<std::vector<std::uint8_t>> program_of_release_archive(
    std::span<const std::uint8_t> archive);

}  // namespace pralix
