#pragma once

#include <string>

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

// Forces the file's data onto the medium, as far as the system can, retrying when a signal
// interrupts it. False on any other failure.
bool flush_to_medium(int fd);

// The system's temporary folder: TMPDIR when it is set and not empty, else the system's own.
std::string temporary_folder();

}  // namespace pralix::platform
