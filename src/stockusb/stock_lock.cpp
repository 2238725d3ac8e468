#include "stockusb/stock_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <thread>

#include "util/fd_io.h"

namespace pralix {
namespace {

using namespace std::chrono_literals;

// The mutex of one file path. Kept for the life of the process (one per file ever written: a
// handful of volumes), and never destroyed, so that a writer still running at exit holds a live
// mutex.
std::timed_mutex& file_mutex(const std::string& file) {
  static std::mutex guard;
  static auto* by_file = new std::map<std::string, std::timed_mutex>;
  const std::lock_guard lock(guard);
  return (*by_file)[file];
}

bool is_plain_file(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Whether `path` still names the file open on `fd`: a writer that let go of a lock file removes
// it, and whoever waited on that one must take the one there now.
bool names_open_file(const std::string& path, int fd) {
  struct stat open_file, named;
  return fstat(fd, &open_file) == 0 && lstat(path.c_str(), &named) == 0 &&
         named.st_dev == open_file.st_dev && named.st_ino == open_file.st_ino;
}

}  // namespace

std::string StockFileHold::lock_file(const std::string& file) {
  const std::filesystem::path path(file);
  return (path.parent_path() / ("." + path.filename().string() + ".lock")).string();
}

std::optional<StockFileHold> StockFileHold::take(const std::string& file,
                                                 std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::unique_lock thread(file_mutex(file), std::defer_lock);
  if (!thread.try_lock_until(deadline)) return std::nullopt;
  const std::string path = lock_file(file);
  // Another process's hold gives no sign when it ends, so the lock is tried again after pauses
  // that grow to a twentieth of a second.
  for (auto pause = 1ms;; pause = std::min<std::chrono::milliseconds>(pause * 2, 50ms)) {
    UniqueFd fd = open_retrying(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (!fd || !is_plain_file(fd.get())) return std::nullopt;
    if (flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
      if (names_open_file(path, fd.get())) {
        return StockFileHold(std::move(thread), std::move(fd), path);
      }
    } else if (errno != EWOULDBLOCK && errno != EINTR) {
      return std::nullopt;
    }
    fd.reset();
    if (std::chrono::steady_clock::now() + pause > deadline) return std::nullopt;
    std::this_thread::sleep_for(pause);
  }
}

StockFileHold::~StockFileHold() {
  if (!fd_) return;
  if (names_open_file(path_, fd_.get())) unlink(path_.c_str());
  fd_.reset();
}

}  // namespace pralix
