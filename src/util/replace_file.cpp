/*
 * Replaces a file as a whole: the content goes to a new file in the same folder, is flushed, and
 * is then renamed over the path. The rename swaps the name in one step, so whoever opens the path
 * gets the old content or the new. After a failed step the temporary file is unlinked.
 */
#include "util/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "platform/uncached_io.h"
#include "util/fd_io.h"
#include "util/unique_fd.h"

namespace pralix {
namespace {

// A fresh name beside `path`: ".<name>.new-<pid>-<n>".
std::string sibling_name(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter = 0;
  const std::string name = "." + path.filename().string() + ".new-" + std::to_string(getpid()) +
                           "-" + std::to_string(counter.fetch_add(1));
  return (path.parent_path() / name).string();
}

bool write_and_flush(int fd, std::string_view content) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
  return write_all(fd, {bytes, content.size()}) && platform::flush_to_medium(fd);
}

}  // namespace

bool replace_file(const std::string& path, std::string_view content) {
  std::string temporary;
  UniqueFd fd;
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    temporary = sibling_name(path);
    fd.reset(open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    // A taken name, perhaps left by an earlier process with the same pid, leads to the next
    // counter value; other errors end the attempt.
    if (!fd && errno != EEXIST) return false;
  }
  if (!fd) return false;

  struct stat old {};
  bool ok = write_and_flush(fd.get(), content);
  // The new file takes over the mode of a regular file it replaces.
  if (ok && lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ok = fchmod(fd.get(), old.st_mode & 07777) == 0;
  }
  fd.reset();  // flushed already: closing cannot lose data
  ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

}  // namespace pralix
