/*
 * Checks walk_storage_category against real trees built in temporary folders: byte totals, the
 * list of large files, and the flag that marks a count as partial. Each test lays out files, turns
 * root paths into a plan with plan_of and runs it through walk, which returns the one resulting
 * category and fills the caller's list of large files. Time comes from a clock function that is
 * passed in, so a test can use up the budget at a chosen reading without sleeping.
 */
#include "storage/storage_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/dated_file.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using std::chrono::hours;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

const MonotonicClock kRealClock = &Clock::now;

// A file of `size` bytes that takes no room on the disk.
fs::path sized_file(const fs::path& path, std::uintmax_t size) {
  // Lengthening an empty file leaves a hole instead of written data, so lengths of hundreds of
  // megabytes stay cheap. The parent folders come first because creating a file does not create
  // them.
  fs::create_directories(path.parent_path());
  testing::write_file(path, "");
  fs::resize_file(path, size);
  return path;
}

StorageCategory walk(const CategoryPlan& plan, std::vector<LargeFile>& large,
                     const MonotonicClock& clock = kRealClock) {
  std::vector<StorageCategory> categories;
  walk_storage_category(categories, plan, clock, large);
  // One plan must append one category. This check does not stop the test, so an empty result
  // becomes a default category instead of a call to front() on an empty vector.
  EXPECT_EQ(categories.size(), 1u);
  return categories.empty() ? StorageCategory{} : categories.front();
}

CategoryPlan plan_of(std::vector<std::string> roots, bool collects = true,
                     Clock::duration budget = hours(1)) {
  return {.id = "downloads",
          .roots = std::move(roots),
          .budget = budget,
          .collects_large_files = collects};
}

TEST(StorageWalk, CountsFileLengthsWithoutFollowingLinks) {
  testing::TempDir dir;
  const fs::path root = dir.path() / "Downloads";
  sized_file(root / "a.bin", 1000);
  sized_file(root / ".hidden", 10);
  sized_file(root / "sub/b", 200);
  sized_file(root / "sub/.deep/Thing.app/c", 3);
  const auto exact = sized_file(root / "sub/exact.iso", kLargeFileBytes);
  testing::set_modified(exact, seconds(1'700'000'000));
  sized_file(root / "below.iso", kLargeFileBytes - 1);
  // Following these links would spoil the total or not end: the first would add 314,572,800 bytes
  // again, the second would count sub twice, loop leads back to sub, and self resolves to itself.
  fs::create_symlink(exact, root / "link-to-large-file");
  fs::create_directory_symlink(root / "sub", root / "link-to-folder");
  fs::create_directory_symlink(".", root / "sub/loop");
  fs::create_symlink(root / "sub/self", root / "sub/self");

  // Turning collection off must empty the list but leave the byte total alone. below.iso, one byte
  // short of the limit, adds to the total without being listed.
  for (const bool collects : {true, false}) {
    std::vector<LargeFile> large;
    const StorageCategory c = walk(plan_of({root.string()}, collects), large);
    EXPECT_EQ(c.id, "downloads");
    EXPECT_EQ(c.bytes, 1000u + 10 + 200 + 3 + 314'572'800 + 314'572'799);
    EXPECT_FALSE(c.partial);
    if (!collects) {
      EXPECT_TRUE(large.empty());
      continue;
    }
    ASSERT_EQ(large.size(), 1u);
    EXPECT_EQ(large[0].path, exact.string());
    EXPECT_EQ(large[0].name, "exact.iso");
    EXPECT_EQ(large[0].bytes, 314'572'800u);
    EXPECT_EQ(large[0].modified, 1'700'000'000u);
  }
}

TEST(StorageWalk, LargeFilesKeepTheirNameAndTime) {
  testing::TempDir dir;
  const fs::path root = dir.path() / "Desktop";
  const auto old = sized_file(root / "old.iso", kLargeFileBytes + 1);
  // A time before the epoch is expected to come back as nullopt, while the file dated exactly at
  // the epoch must still report 0.
  testing::set_modified(old, -seconds(86'400));
  // The lone byte e9 is not valid UTF-8, so name and path are expected with U+FFFD in its place.
  const auto odd = sized_file(root / "caf\xe9.iso", kLargeFileBytes);
  testing::set_modified(odd, seconds(0));

  std::vector<LargeFile> large;
  walk(plan_of({root.string()}), large);
  ASSERT_EQ(large.size(), 2u);
  // Sorting by length frees the checks from the order in which the folder is read; its extra byte
  // puts old.iso second.
  std::sort(large.begin(), large.end(),
            [](const LargeFile& a, const LargeFile& b) { return a.bytes < b.bytes; });
  EXPECT_EQ(large[0].name, "caf\uFFFD.iso");
  EXPECT_EQ(large[0].path, (root / "caf\uFFFD.iso").string());
  EXPECT_EQ(large[0].modified, 0u);
  EXPECT_EQ(large[1].name, "old.iso");
  EXPECT_EQ(large[1].modified, std::nullopt);
}

TEST(StorageWalk, RootsThatAreMissingOrCannotBeListed) {
  testing::TempDir dir;
  sized_file(dir.path() / "folder/f", 40);
  sized_file(dir.path() / "plain-file", 50);
  fs::create_directory_symlink(dir.path() / "folder", dir.path() / "linked-folder");
  fs::create_symlink(dir.path() / "loop", dir.path() / "loop");
  fs::create_directory(dir.path() / "empty");
  struct Case {
    std::vector<std::string> roots;
    std::uint64_t bytes;
    bool partial;
  };
  // A missing root or a looping link counts as nothing to read, while a plain file given as a root
  // makes the count partial. A root that is itself a link is followed, unlike links met inside a
  // folder, so folder and linked-folder together give 40 + 40 = 80.
  const Case cases[] = {
      {{dir / "missing"}, 0, false},
      {{}, 0, false},
      {{dir / "empty"}, 0, false},
      {{dir / "plain-file"}, 0, true},
      {{dir / "linked-folder"}, 40, false},
      {{dir / "loop"}, 0, false},
      {{dir / "missing", dir / "folder", dir / "plain-file"}, 40, true},
      {{dir / "folder", dir / "linked-folder"}, 80, false},
  };
  for (const auto& c : cases) {
    std::vector<LargeFile> large;
    const StorageCategory got = walk(plan_of(c.roots), large);
    const std::string roots = ::testing::PrintToString(c.roots);
    EXPECT_EQ(got.bytes, c.bytes) << roots;
    EXPECT_EQ(got.partial, c.partial) << roots;
  }
}

// Folders nested so deep that the innermost ones cannot be opened by their path. Removed through
// folder descriptors, since their paths are too long for the usual removal.
class TooDeepFolders {
 public:
  // Twenty names of 250 characters, each with a separator, make 20 * 251 = 5020 characters, past
  // the Linux PATH_MAX of 4096, while a single name stays within the usual limit of 255.
  static constexpr int kLevels = 20;

  explicit TooDeepFolders(const fs::path& top) : top_(top) {
    fs::create_directories(top_);
    int fd = open(top_.c_str(), O_DIRECTORY | O_RDONLY);
    for (int i = 0; i < kLevels; ++i) {
      // Working from the parent's descriptor keeps the path argument down to one name. The parent
      // is closed once its child is open, so descriptors do not pile up on the way down.
      mkdirat(fd, kName.c_str(), 0755);
      const int next = openat(fd, kName.c_str(), O_DIRECTORY | O_RDONLY);
      close(fd);
      fd = next;
    }
    const int file = openat(fd, "unreachable", O_CREAT | O_WRONLY, 0644);
    EXPECT_EQ(::write(file, "1234567", 7), 7);
    close(file);
    close(fd);
  }
  ~TooDeepFolders() {
    const int fd = open(top_.c_str(), O_DIRECTORY | O_RDONLY);
    remove_below(fd, kName);
    close(fd);
  }

 private:
  static void remove_below(int parent, const std::string& name) {
    const int fd = openat(parent, name.c_str(), O_DIRECTORY | O_RDONLY | O_NOFOLLOW);
    if (fd < 0) return;
    // The stream takes over fd, so closedir also closes it.
    DIR* dir = fdopendir(fd);
    while (const dirent* entry = readdir(dir)) {
      const std::string child = entry->d_name;
      if (child == "." || child == "..") continue;
      // Plain unlinking fails on a folder, which is then emptied by recursion. The folder itself
      // goes last because AT_REMOVEDIR needs it empty.
      if (unlinkat(fd, child.c_str(), 0) != 0) remove_below(fd, child);
    }
    closedir(dir);
    unlinkat(parent, name.c_str(), AT_REMOVEDIR);
  }

  inline static const std::string kName = std::string(250, 'd');
  fs::path top_;
};

TEST(StorageWalk, AFolderThatCannotBeOpenedMakesTheCountPartial) {
  testing::TempDir dir;
  const fs::path root = dir.path() / "Documents";
  sized_file(root / "kept", 5);
  // Declared after dir so that it is destroyed first and the deep folders are gone before dir's
  // own destructor runs.
  const TooDeepFolders deep(root);

  std::vector<LargeFile> large;
  const StorageCategory c = walk(plan_of({root.string()}), large);
  EXPECT_EQ(c.bytes, 5u);
  EXPECT_TRUE(c.partial);
}

// A clock that stands still for a number of readings and then jumps an hour on.
class StoppingClock {
 public:
  explicit StoppingClock(int still_readings) : left_(still_readings) {}
  // The returned function counts down in this object, so it must not outlive it. With one still
  // reading, the first call gives start_ and later calls give an hour more, far past a budget of
  // six seconds.
  MonotonicClock clock() {
    return [this] { return left_-- > 0 ? start_ : start_ + hours(1); };
  }

 private:
  Clock::time_point start_ = Clock::now();
  int left_;
};

TEST(StorageWalk, ABudgetThatRunsOutKeepsWhatWasCountedAndSkipsLaterRoots) {
  testing::TempDir dir;
  constexpr std::size_t kFlat = 3 * kEntriesPerClockReading;
  // One byte per file makes the byte total equal to the number of entries counted, and the huge
  // file in the second root would show at once if that root were visited.
  for (std::size_t i = 0; i < kFlat; ++i) sized_file(dir.path() / "flat" / std::to_string(i), 1);
  sized_file(dir.path() / "later/big", 1'000'000'000);
  const CategoryPlan plan = plan_of({dir / "flat", dir / "later"}, true, seconds(6));

  std::vector<LargeFile> large;
  StoppingClock in_time(1'000'000);
  const StorageCategory whole = walk(plan, large, in_time.clock());
  EXPECT_EQ(whole.bytes, 1'000'000'000u + kFlat);
  EXPECT_FALSE(whole.partial);

  // The deadline passes inside the one flat folder: read for the budget, for the folder and
  // before its first and second run of entries, the clock has moved on before the third.
  StoppingClock runs_out(4);
  const StorageCategory cut = walk(plan, large, runs_out.clock());
  EXPECT_TRUE(cut.partial);
  EXPECT_EQ(cut.bytes, 2 * kEntriesPerClockReading);

  // Spent before the first folder is listed.
  StoppingClock spent(1);
  const StorageCategory none = walk(plan, large, spent.clock());
  EXPECT_TRUE(none.partial);
  EXPECT_EQ(none.bytes, 0u);
}

}  // namespace
}  // namespace pralix
