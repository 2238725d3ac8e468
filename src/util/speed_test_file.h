#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pralix {

// Drive rates in MB/s (1 MB = 1,000,000 bytes), whole numbers.
struct DiskRates {
  double write_mbs = 0;
  double read_mbs = 0;
};

// Bytes and times of one write and read of a test file.
struct DiskTiming {
  std::uint64_t bytes_written = 0;
  std::uint64_t bytes_read = 0;
  double write_secs = 0;  // includes flushing the data onto the medium
  double read_secs = 0;
};

inline constexpr std::uint64_t kSpeedChunkBytes = 8 * 1024 * 1024;
inline constexpr std::uint32_t kSpeedTestMaxMib = 2040;

// The bytes a request writes: the MiB rounded up to whole 8 MiB chunks. Nothing for a request
// outside 1 … kSpeedTestMaxMib MiB.
std::optional<std::uint64_t> speed_test_bytes(std::uint32_t size_mib);

// round(bytes / 1,000,000 / seconds), halves away from zero; infinite for a zero time.
double rate_mbs(std::uint64_t bytes, double seconds);
DiskRates rates_of(const DiskTiming& timing);

// Fills the buffer with the test pattern: the low bytes of successive xorshift64 states.
void fill_test_pattern(std::span<std::uint8_t> out);

// The operating system's file-cache operations that a speed test uses, each on an open file
// descriptor (the OS layer gives the system's own).
struct FileCacheOps {
  // Turns the cache off for the file's reads and writes; false when the file system refuses.
  bool (*bypass_file_cache)(int fd);
  // Forces the file's data onto the medium; false on failure.
  bool (*flush_to_medium)(int fd);
  // Drops the file's cached pages, for data already on the medium.
  void (*drop_file_cache)(int fd);
  // For reading data already on the medium: bypasses the cache, or where it cannot, empties it.
  void (*keep_out_of_cache)(int fd);
};

// Writes a new test file of the requested size in 8 MiB chunks past the file cache, flushes it
// onto the medium, then reads it back, timing both. The file must not exist yet: a name already
// taken (also by a link) answers nothing and is left as it was. The file this call created is
// removed before it returns, on every path. Nothing on any failure.
std::optional<DiskTiming> time_file_write_read(const FileCacheOps& cache, const std::string& path,
                                               std::uint32_t size_mib);

// The rates of `time_file_write_read`.
std::optional<DiskRates> speed_test_file(const FileCacheOps& cache, const std::string& path,
                                         std::uint32_t size_mib);

}  // namespace pralix
