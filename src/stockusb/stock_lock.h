#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "util/unique_fd.h"

namespace pralix {

// One writer's hold on the inventory file at `file`, for one read-merge-replace: the other
// threads of this process wait on a mutex of that file, and other processes on an advisory lock
// of the lock file beside it (".<name>.lock"), which goes again when the hold ends. A lock
// file that a killed writer left holds nobody up: its lock went with the writer.
class StockFileHold {
 public:
  // The hold, once every other writer has let go; none when that takes longer than `wait` or the
  // lock file cannot be made (a read-only folder, a file system without locks).
  static std::optional<StockFileHold> take(const std::string& file, std::chrono::milliseconds wait);

  StockFileHold(StockFileHold&&) = default;
  StockFileHold& operator=(StockFileHold&&) = delete;
  ~StockFileHold();

  // The lock file of `file`, as other writers take it.
  static std::string lock_file(const std::string& file);

 private:
  StockFileHold(std::unique_lock<std::timed_mutex> thread, UniqueFd fd, std::string path)
      : thread_(std::move(thread)), fd_(std::move(fd)), path_(std::move(path)) {}

  std::unique_lock<std::timed_mutex> thread_;
  UniqueFd fd_;
  std::string path_;
};

}  // namespace pralix
