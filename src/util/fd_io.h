#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pralix {

// Writes every byte, continuing short writes and retrying interrupted ones. False on an error or
// a write that takes nothing.
bool write_all(int fd, std::span<const std::uint8_t> bytes);

// Fills the whole buffer, continuing short reads. False when a read fails (an interrupted one
// too) or the file ends first.
bool read_full(int fd, std::span<std::uint8_t> out);

// The same at a position of the file, leaving the file's own position alone, so that several
// threads may move parts of one file at once.
bool write_all_at(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset);
bool read_full_at(int fd, std::span<std::uint8_t> out, std::uint64_t offset);

}  // namespace pralix
