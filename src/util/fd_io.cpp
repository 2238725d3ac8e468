/*
 * Moves whole buffers through system calls that may handle only part of what is asked. put_all and
 * get_full repeat the call on the remainder and count what is done. The plain variants ignore that
 * count because the descriptor's position advances by itself, while the positioned ones add it to
 * their offset.
 */
#include "util/fd_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace pralix {
namespace {

// Writes through `put` (a write call taking the bytes and how many were written before) until
// every byte is taken; short writes are continued, interrupted ones retried.
template <class Put>
bool put_all(std::span<const std::uint8_t> bytes, Put put) {
  for (std::uint64_t done = 0; !bytes.empty();) {
    const ssize_t n = put(bytes, done);
    if (n < 0 && errno == EINTR) continue;
    // Giving up on zero keeps a call that takes nothing from looping forever.
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
    done += static_cast<std::uint64_t>(n);
  }
  return true;
}

// Reads through `get` until the buffer is full; short reads are continued.
template <class Get>
bool get_full(std::span<std::uint8_t> out, Get get) {
  for (std::uint64_t done = 0; !out.empty();) {
    const ssize_t n = get(out, done);
    // An error and the end of the file give the same answer, and bytes read before it stay in the
    // buffer.
    if (n <= 0) return false;
    out = out.subspan(static_cast<std::size_t>(n));
    done += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  return put_all(bytes, [fd](std::span<const std::uint8_t> rest, std::uint64_t) {
    return write(fd, rest.data(), rest.size());
  });
}

bool write_all(int fd, std::string_view text) {
  return write_all(fd, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

ssize_t read_retrying(int fd, std::span<std::uint8_t> out) {
  ssize_t n;
  do {
    n = read(fd, out.data(), out.size());
  } while (n < 0 && errno == EINTR);
  return n;
}

bool read_all(int fd, std::string& out) {
  constexpr std::size_t kFirstRoom = 4096;
  // Starting from the capacity reuses the room of an earlier read, and the floor of 4096 keeps the
  // doubling below from starting at zero.
  out.resize(std::max(out.capacity(), kFirstRoom));
  std::size_t size = 0;
  for (;;) {
    // A full buffer grows, say from 4096 to 8192, before the read: asking for zero bytes would
    // return 0 and pass for the end of the file.
    if (size == out.size()) out.resize(out.size() * 2);
    const ssize_t n =
        read_retrying(fd, {reinterpret_cast<std::uint8_t*>(out.data()) + size, out.size() - size});
    if (n < 0) {
      out.clear();
      return false;
    }
    if (n == 0) break;
    size += static_cast<std::size_t>(n);
  }
  out.resize(size);
  return true;
}

UniqueFd open_retrying(const std::string& path, int flags, unsigned mode) {
  int fd;
  do {
    fd = open(path.c_str(), flags, mode);
  } while (fd < 0 && errno == EINTR);
  return UniqueFd(fd);
}

bool read_full(int fd, std::span<std::uint8_t> out) {
  return get_full(out, [fd](std::span<std::uint8_t> rest, std::uint64_t) {
    return read(fd, rest.data(), rest.size());
  });
}

bool write_all_at(int fd, std::span<const std::uint8_t> bytes, std::uint64_t offset) {
  return put_all(bytes, [fd, offset](std::span<const std::uint8_t> rest, std::uint64_t done) {
    // If 300 of 1000 bytes at offset 5000 were taken, the next call writes the other 700 at 5300.
    return pwrite(fd, rest.data(), rest.size(), static_cast<off_t>(offset + done));
  });
}

bool read_full_at(int fd, std::span<std::uint8_t> out, std::uint64_t offset) {
  return get_full(out, [fd, offset](std::span<std::uint8_t> rest, std::uint64_t done) {
    return pread(fd, rest.data(), rest.size(), static_cast<off_t>(offset + done));
  });
}

}  // namespace pralix
