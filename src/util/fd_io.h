#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/unique_fd.h"

namespace pralix {

// Writes every byte, continuing short writes and retrying interrupted ones. False on an error or
// a write that takes nothing.
bool write_all(int fd, std::span<const std::uint8_t> bytes);
bool write_all(int fd, std::string_view text);

// Fills the whole buffer, continuing short reads. False when a read fails (an interrupted one
// too) or the file ends first.
bool read_full(int fd, std::span<std::uint8_t> out);

// One read(2) into `out`, again while a signal interrupts it: the bytes read, 0 at the end of the
// file, or -1 with errno telling why.
ssize_t read_retrying(int fd, std::span<std::uint8_t> out);

// Reads from the file's position to its end into `out`, in place of what it held (its room is
// kept for the next read), retrying interrupted reads. False when a read fails.
bool read_all(int fd, std::string& out);

// Opens `path` as open(2) does, again while a signal interrupts the call; errno tells why when
// the answer holds no file.
UniqueFd open_retrying(const std::string& path, int flags, unsigned mode = 0);

// The same at a position of the file, leaving the file's own position alone, so that several
// threads may move parts of one file at once.
bool write_all_at(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset);
bool read_full_at(int fd, std::span<std::uint8_t> out, std::uint64_t offset);

}  // namespace pralix
