#pragma once

#include <cstdint>
#include <string>

#include "util/speed_test_file.h"

namespace pralix::platform {

// Reading and writing a file past the system's file cache, for drive speed tests. Every call
// takes an open file descriptor.

// Asks that this file's reads and writes bypass the file cache. False when the file system
// refuses; the caller then empties the cache with `drop_file_cache` instead.
bool bypass_file_cache(int fd);

// Drops the file's cached pages, so that the next read comes from the medium. For data already
// on the medium (after `flush_to_medium`).
void drop_file_cache(int fd);

// For reading data already on the medium: turns the cache off for the file, and where the file
// system refuses, empties it instead.
inline void keep_out_of_cache(int fd) {
  if (!bypass_file_cache(fd)) drop_file_cache(fd);
}

// Reserves the first `bytes` of a new file and makes it that long, so that writes inside it
// need not grow it: a file system may take growing writes one at a time, while writes inside the
// file can run side by side. Nothing is written; where the file system cannot reserve, nothing
// changes and the writes grow the file as they go.
void reserve_file_space(int fd, std::uint64_t bytes);

// Forces the file's data onto the medium, as far as the system can, retrying when a signal
// interrupts it. False on any other failure.
bool flush_to_medium(int fd);

// The system's temporary folder: TMPDIR when it is set and not empty, else the system's own.
std::string temporary_folder();

// The operations above, for the drive speed test.
inline constexpr FileCacheOps kSystemFileCache = {.bypass_file_cache = &bypass_file_cache,
                                                  .flush_to_medium = &flush_to_medium,
                                                  .drop_file_cache = &drop_file_cache,
                                                  .keep_out_of_cache = &keep_out_of_cache};

}  // namespace pralix::platform
