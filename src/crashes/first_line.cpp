/*
 * Reads a file in chunks up to its first line feed, giving up once the line passes the size limit.
 */
#include "crashes/first_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/fd_io.h"

namespace pralix {

std::optional<std::string> read_first_line(const std::string& path) {
  // The type is checked on the open descriptor, so it describes the very file that is read, even
  // if the path is replaced meanwhile.
  const UniqueFd file = open_retrying(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat status;
  if (!file || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  std::string line;
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    const std::string_view chunk(buffer, static_cast<size_t>(n));
    const size_t feed = chunk.find('\n');
    line.append(chunk.substr(0, feed == std::string_view::npos ? chunk.size() : feed + 1));
    const size_t length = line.ends_with('\n') ? line.size() - 1 : line.size();
    // Checked after each chunk, so a huge file without a line feed is dropped early. The feed
    // itself does not count: 65536 bytes plus a feed still pass.
    if (length > kMaxFirstLine) return std::nullopt;
    if (feed != std::string_view::npos) break;
  }
  return line;
}

}  // namespace pralix
