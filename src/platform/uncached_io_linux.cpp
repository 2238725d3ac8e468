#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/uncached_io.h"
#include "util/environment.h"

namespace pralix::platform {

bool bypass_file_cache(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags != -1 && fcntl(fd, F_SETFL, flags | O_DIRECT) == 0;
}

void drop_file_cache(int fd) {
  posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
}

void reserve_file_space(int fd, std::uint64_t bytes) {
  // Not posix_fallocate: where the file system cannot reserve, it writes the whole length.
  fallocate(fd, 0, 0, static_cast<off_t>(bytes));
}

bool flush_to_medium(int fd) {
  while (fsync(fd) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

std::string temporary_folder() {
  return nonempty_env("TMPDIR").value_or("/tmp");
}

}  // namespace pralix::platform
