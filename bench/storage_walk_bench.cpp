// The storage walk beside a bare walk of the same tree and beside `du -sb`, for
// scripts/bench-walk:
//   storage_walk_bench make FOLDER [FILES]     makes FILES files (200,000 unless given) of a few
//                                              KiB, taking no room, in folders two levels deep
//   storage_walk_bench compare FOLDER [ROUNDS] walks FOLDER ROUNDS times (11 unless given) each
//                                              way, the storage walk and the bare walk taking
//                                              turns folder by folder, then du; prints the
//                                              median processor seconds of each (du's own, from
//                                              its exit), the median of the rounds' ratios and
//                                              the ratio to du's median
// The bare walk reads each folder with getdents64, takes a folder's type from its entry, and asks
// statx for the size of everything else, as little as a walk that sums file lengths can do.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "storage/storage_walk.h"
#include "timing.h"

extern char** environ;

namespace {

using pralix::bench::median;
using pralix::bench::processor_seconds;

constexpr int kTopFolders = 20, kSubFolders = 10;

int make_tree(const std::string& folder, long files) {
  const long per_folder = (files + kTopFolders * kSubFolders - 1) / (kTopFolders * kSubFolders);
  long made = 0;
  for (int top = 0; top < kTopFolders; ++top) {
    const std::string upper = folder + "/area-" + std::to_string(top);
    mkdir(upper.c_str(), 0755);
    for (int sub = 0; sub < kSubFolders && made < files; ++sub) {
      const std::string lower = upper + "/folder-" + std::to_string(sub);
      mkdir(lower.c_str(), 0755);
      for (long i = 0; i < per_folder && made < files; ++i, ++made) {
        const std::string file = lower + "/file-" + std::to_string(i) + ".dat";
        const int fd = open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0 || ftruncate(fd, (made * 7919) % 8192) != 0) {
          std::perror(file.c_str());
          return 1;
        }
        close(fd);
      }
    }
  }
  return 0;
}

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

// The sum of the file lengths under the folder that `fd` holds open, which it closes.
std::uint64_t bare_walk(int fd) {
  std::uint64_t bytes = 0;
  alignas(8) char buffer[1 << 15];  // each folder its own, as the walk goes down inside one
  for (;;) {
    const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      if (entry->d_type == DT_LNK) continue;
      if (entry->d_type != DT_DIR) {
        struct statx status;
        if (statx(fd, name, AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_SIZE, &status) != 0) continue;
        if (S_ISREG(status.stx_mode)) {
          bytes += status.stx_size;
          continue;
        }
        if (!S_ISDIR(status.stx_mode)) continue;
      }
      const int child = openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child >= 0) bytes += bare_walk(child);
    }
  }
  close(fd);
  return bytes;
}

std::uint64_t storage_walk(const std::string& folder) {
  std::vector<pralix::StorageCategory> categories;
  std::vector<pralix::LargeFile> large_files;
  const pralix::CategoryPlan plan{.id = "downloads",
                                  .roots = {folder},
                                  .budget = std::chrono::hours(1),
                                  .collects_large_files = true};
  const pralix::MonotonicClock clock = &std::chrono::steady_clock::now;
  pralix::walk_storage_category(categories, plan, clock, large_files);
  return categories.at(0).bytes;
}

// The processor seconds `du -sb FOLDER` took, its output thrown away.
double du_seconds(const std::string& folder) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::string du = "du", options = "-sb", path = folder;
  char* argv[] = {du.data(), options.data(), path.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "du", &actions, nullptr, argv, environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The folders right inside `folder`.
std::vector<std::string> subfolders(const std::string& folder) {
  std::vector<std::string> found;
  DIR* dir = opendir(folder.c_str());
  while (const dirent* entry = dir ? readdir(dir) : nullptr) {
    if (entry->d_type == DT_DIR && entry->d_name[0] != '.')
      found.push_back(folder + "/" + entry->d_name);
  }
  if (dir) closedir(dir);
  return found;
}

int compare(const std::string& folder, int rounds) {
  // The two walks take turns folder by folder, so that both meet the same load; each round's
  // ratio is that of their sums.
  const std::vector<std::string> parts = subfolders(folder);
  std::uint64_t bare_bytes = 0, walk_bytes = 0;
  double bare_seconds = 0, walk_seconds = 0;
  const auto bare = [&](const std::string& part) {
    const double start = processor_seconds();
    bare_bytes += bare_walk(open(part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    bare_seconds += processor_seconds() - start;
  };
  const auto walk = [&](const std::string& part) {
    const double start = processor_seconds();
    walk_bytes += storage_walk(part);
    walk_seconds += processor_seconds() - start;
  };
  std::vector<double> bare_times, walk_times, to_bare, du_times;
  for (int round = -1; round < rounds; ++round) {  // the first only fills the caches
    bare_bytes = walk_bytes = 0;
    bare_seconds = walk_seconds = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if ((i + std::size_t(round + 1)) % 2 == 0) {
        bare(parts[i]), walk(parts[i]);
      } else {
        walk(parts[i]), bare(parts[i]);
      }
    }
    if (bare_bytes != walk_bytes) {
      std::fprintf(stderr, "the walks disagree: %llu and %llu bytes\n",
                   static_cast<unsigned long long>(bare_bytes),
                   static_cast<unsigned long long>(walk_bytes));
      return 1;
    }
    if (round < 0) continue;
    bare_times.push_back(bare_seconds);
    walk_times.push_back(walk_seconds);
    to_bare.push_back(walk_seconds / bare_seconds);
  }
  // du after them, as a process of its own leaves the caches to whatever runs next.
  for (int round = 0; round < rounds; ++round) du_times.push_back(du_seconds(folder));
  const double walk_median = median(walk_times), du_median = median(du_times);
  std::printf("bare %.4f walk %.4f du %.4f walk/bare %.3f walk/du %.3f\n", median(bare_times),
              walk_median, du_median, median(to_bare), walk_median / du_median);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "make") {
    return make_tree(argv[2], argc == 4 ? std::stol(argv[3]) : 200'000);
  }
  if ((argc == 3 || argc == 4) && std::string(argv[1]) == "compare") {
    return compare(argv[2], argc == 4 ? std::stoi(argv[3]) : 11);
  }
  std::fprintf(stderr, "usage: storage_walk_bench make FOLDER [FILES] | compare FOLDER [ROUNDS]\n");
  return 2;
}
