/*
 * Adds up file sizes beneath a category's roots, keeping the folders still to visit on an explicit
 * stack, so deep nesting does not deepen the call stack. Each root gets its own walk and byte
 * count, but they share one deadline, so a slow root leaves less time for the next. Expired time
 * and unreadable folders end as a partial mark beside the bytes counted so far.
 */
#include "storage/storage_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string_view>
#include <utility>

#include "util/numbers.h"
#include "util/path.h"
#include "util/utf8.h"

namespace pralix {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Removed between being listed and being read: nothing is left to count.
bool vanished(int error) {
  return error == ENOENT || error == ENOTDIR;
}

// Keeps references to the clock and the large-file list, so both must outlive the walk.
class RootWalk {
 public:
  RootWalk(std::chrono::steady_clock::time_point deadline, const MonotonicClock& clock,
           bool collects_large_files, std::vector<LargeFile>& large_files)
      : deadline_(deadline),
        clock_(clock),
        collects_large_files_(collects_large_files),
        large_files_(large_files) {}

  void walk(const std::string& root) {
    pending_.push_back(root);
    bool at_root = true;
    while (!pending_.empty() && !out_of_time()) {
      const std::string folder = std::move(pending_.back());
      pending_.pop_back();
      list(folder, std::exchange(at_root, false));
    }
  }

  std::uint64_t bytes() const { return bytes_; }
  bool partial() const { return partial_; }

 private:
  bool out_of_time() {
    if (clock_() <= deadline_) return false;
    partial_ = true;
    return true;
  }

  void list(const std::string& folder, bool is_root) {
    const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir) {
      // A root was found by `stat` just before, so failing to open it counts as partial whatever
      // the error; a deeper folder may vanish without a mark.
      if (is_root || !vanished(errno)) partial_ = true;
      return;
    }
    for (std::size_t counted = 0;;) {
      // A null from `readdir` means either the end or an error, and only an errno cleared
      // beforehand tells them apart.
      errno = 0;
      const dirent* entry = readdir(dir.get());
      if (!entry) {
        if (errno != 0) partial_ = true;
        return;
      }
      const std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      // Entries 0, 16, 32 and so on read the clock.
      if (counted++ % kEntriesPerClockReading == 0 && out_of_time()) {
        // Emptying the stack also ends the loop in `walk`.
        pending_.clear();
        return;
      }
      count(dirfd(dir.get()), folder, *entry);
    }
  }

  // The listing gives most entries' type, so folders and links need no status read; an entry
  // whose type it leaves unknown gets one. A path is made only for a folder still to list and a
  // large file.
  void count(int dir_fd, const std::string& folder, const dirent& entry) {
    unsigned char type = entry.d_type;
    struct stat status;
    if (type != DT_DIR && type != DT_LNK) {
      // Looking the name up relative to the open folder needs no joined path, and not following
      // links lets one of unknown type be recognised and skipped below.
      if (fstatat(dir_fd, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!vanished(errno)) partial_ = true;
        return;
      }
      type = IFTODT(status.st_mode);
    }
    if (type == DT_LNK) return;
    if (type == DT_DIR) {
      pending_.push_back(join_path(folder, entry.d_name));
      return;
    }

    // `status` is filled by now: a type that skipped the read above has already returned.
    const std::uint64_t size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    bytes_ = add_saturated(bytes_, size);
    if (!collects_large_files_ || size < kLargeFileBytes) return;
    std::optional<std::uint64_t> modified;
    // A time before 1970 is negative and would wrap to a huge number in the cast.
    if (status.st_mtim.tv_sec >= 0) modified = static_cast<std::uint64_t>(status.st_mtim.tv_sec);
    large_files_.push_back({.path = to_valid_utf8(join_path(folder, entry.d_name)),
                            .name = to_valid_utf8(entry.d_name),
                            .bytes = size,
                            .modified = modified});
  }

  const std::chrono::steady_clock::time_point deadline_;
  const MonotonicClock& clock_;
  const bool collects_large_files_;
  std::vector<LargeFile>& large_files_;
  std::vector<std::string> pending_;  // folders still to list, the newest on top
  std::uint64_t bytes_ = 0;
  bool partial_ = false;
};

}  // namespace

void walk_storage_category(std::vector<StorageCategory>& categories, const CategoryPlan& plan,
                           const MonotonicClock& clock, std::vector<LargeFile>& large_files) {
  const auto deadline = clock() + plan.budget;
  StorageCategory category{.id = plan.id};
  for (const std::string& root : plan.roots) {
    struct stat status;
    // `stat` and `opendir` follow links, so a root that is itself a link is walked, unlike links
    // found below it.
    if (stat(root.c_str(), &status) != 0) continue;
    RootWalk walk(deadline, clock, plan.collects_large_files, large_files);
    walk.walk(root);
    category.bytes = add_saturated(category.bytes, walk.bytes());
    category.partial = category.partial || walk.partial();
  }
  // Added even when no root exists, with 0 bytes, so the answer keeps one record per planned
  // category.
  categories.push_back(std::move(category));
}

}  // namespace pralix
