/*
 * Measures a drive by writing a patterned test file, flushing it to the medium, then reopening and
 * reading it back, and turns the byte counts and times into rates. The cache operations come in as
 * function pointers, so this code decides only when each is called. The order matters: bypassing
 * the cache comes before the write clock starts, flushing before it stops, dropping cached pages
 * after that. A guard object remembers which file was created, both to remove it at the end and to
 * check that the reopened name still leads to it.
 */
#include "util/speed_test_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "util/fd_io.h"
#include "util/unique_fd.h"
#include "util/xorshift.h"

namespace pralix {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kAlignment = 4096;

double seconds_since(Clock::time_point start) {
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  return elapsed.count() < 0 ? 0 : elapsed.count();
}

// Removes the test file when the call ends, but only while its name still leads to the file
// this call created: a file put in its place by someone else stays.
class CreatedFile {
 public:
  // Device and inode together identify the file however its name is later reused, so they are
  // taken from the open descriptor and not from the path.
  CreatedFile(std::string path, const struct stat& st)
      : path_(std::move(path)), dev_(st.st_dev), ino_(st.st_ino) {}
  CreatedFile(const CreatedFile&) = delete;
  CreatedFile& operator=(const CreatedFile&) = delete;
  ~CreatedFile() {
    struct stat now;
    // lstat does not follow a link, so a symbolic link now standing at the path fails the
    // regular-file check and is kept.
    if (lstat(path_.c_str(), &now) == 0 && is(now)) unlink(path_.c_str());
  }
  bool is(const struct stat& st) const {
    return S_ISREG(st.st_mode) && st.st_dev == dev_ && st.st_ino == ino_;
  }

 private:
  std::string path_;
  dev_t dev_;
  ino_t ino_;
};

}  // namespace

std::optional<std::uint64_t> speed_test_bytes(std::uint32_t size_mib) {
  if (size_mib < 1 || size_mib > kSpeedTestMaxMib) return std::nullopt;
  const std::uint64_t requested = std::uint64_t{size_mib} * 1024 * 1024;
  // Integer division after adding one byte less than a chunk rounds up: 10 MiB becomes 2 chunks,
  // 16 MiB, while 16 MiB stays 16 MiB.
  return (requested + kSpeedChunkBytes - 1) / kSpeedChunkBytes * kSpeedChunkBytes;
}

double rate_mbs(std::uint64_t bytes, double seconds) {
  return std::round(static_cast<double>(bytes) / 1'000'000.0 / seconds);
}

DiskRates rates_of(const DiskTiming& t) {
  return {rate_mbs(t.bytes_written, t.write_secs), rate_mbs(t.bytes_read, t.read_secs)};
}

void fill_test_pattern(std::span<std::uint8_t> out) {
  // The fixed seed gives the same bytes on every call. It must not be zero, since xorshift would
  // then stay at zero.
  std::uint64_t state = 0x12345678;
  for (std::uint8_t& byte : out) {
    state = xorshift64_step(state);
    byte = static_cast<std::uint8_t>(state);
  }
}

std::optional<DiskTiming> time_file_write_read(const FileCacheOps& cache, const std::string& path,
                                               std::uint32_t size_mib) {
  const auto bytes = speed_test_bytes(size_mib);
  if (!bytes) return std::nullopt;

  // One chunk, aligned for uncached transfers; the pattern is made before anything is timed.
  const std::size_t allocation = kSpeedChunkBytes + kAlignment;
  const auto buffer = std::make_unique<std::uint8_t[]>(allocation);
  fill_test_pattern({buffer.get(), allocation});
  const auto address = reinterpret_cast<std::uintptr_t>(buffer.get());
  // Skips to the next multiple of kAlignment: a remainder of 16 skips 4080 bytes, and the outer
  // modulo turns 4096 into 0 when the start is already aligned. The extra kAlignment bytes
  // allocated leave room for a full chunk after the skip.
  std::uint8_t* const chunk = buffer.get() + (kAlignment - address % kAlignment) % kAlignment;

  UniqueFd out = open_retrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (!out) return std::nullopt;
  struct stat created;
  if (fstat(out.get(), &created) != 0) {
    unlink(path.c_str());  // the name was made by the open just above
    return std::nullopt;
  }
  const CreatedFile cleanup(path, created);

  DiskTiming timing;
  const bool uncached = cache.bypass_file_cache(out.get());
  const auto write_start = Clock::now();
  while (timing.bytes_written < *bytes) {
    if (!write_all(out.get(), {chunk, kSpeedChunkBytes})) return std::nullopt;
    timing.bytes_written += kSpeedChunkBytes;
  }
  // Flushing belongs to the timed span; otherwise the time could cover little more than copying
  // into memory.
  if (!cache.flush_to_medium(out.get())) return std::nullopt;
  timing.write_secs = seconds_since(write_start);
  if (!uncached) cache.drop_file_cache(out.get());
  out.reset();

  const UniqueFd in = open_retrying(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (!in) return std::nullopt;
  struct stat reopened;
  // The name may lead elsewhere by now, so the read goes on only if it opened the very file that
  // was written.
  if (fstat(in.get(), &reopened) != 0 || !cleanup.is(reopened)) return std::nullopt;
  cache.keep_out_of_cache(in.get());
  const auto read_start = Clock::now();
  while (timing.bytes_read < *bytes) {
    const ssize_t n = read_retrying(in.get(), {chunk, kSpeedChunkBytes});
    if (n < 0) return std::nullopt;
    // An early end of file stops the loop, and the rate then rests on the bytes really read.
    if (n == 0) break;
    timing.bytes_read += static_cast<std::uint64_t>(n);
  }
  timing.read_secs = seconds_since(read_start);
  return timing;
}

std::optional<DiskRates> speed_test_file(const FileCacheOps& cache, const std::string& path,
                                         std::uint32_t size_mib) {
  const auto timing = time_file_write_read(cache, path, size_mib);
  if (!timing) return std::nullopt;
  return rates_of(*timing);
}

}  // namespace pralix
