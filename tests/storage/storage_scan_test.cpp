/*
 * Checks the storage scan from its parts up to the command's whole answer. The early tests take
 * the plan of categories, the ranking of large files, the choice of disk and the timing one at a
 * time, with made-up readings and clocks. The later ones build a small Mac in a temporary folder
 * and run the full scan over it. Two of these compare the answer with a stored file, after
 * replacing the parts that differ from run to run.
 */
#include "storage/storage_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "lib/app_commands.h"
#include "support/answer_files.h"
#include "support/dated_file.h"
#include "support/dispatch_call.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "util/strings.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

// Makes the parent folders, then an empty file stretched to the size, so large files need no data
// written. Returns the path so that a caller can date the file.
fs::path sized_file(const fs::path& path, std::uintmax_t size) {
  fs::create_directories(path.parent_path());
  testing::write_file(path, "");
  fs::resize_file(path, size);
  return path;
}

std::vector<std::string> names_of(const std::vector<LargeFile>& files) {
  std::vector<std::string> names;
  for (const auto& f : files) names.push_back(f.name);
  return names;
}

TEST(StorageScan, TheMacsCategoriesAndTheirRoots) {
  InspectEnv env;
  env.file_roots = {{"/Applications", "/stand-in/Applications"}, {"/Users/ann", "/stand-in/ann"}};
  struct Row {
    const char* id;
    std::vector<std::string> roots;
    seconds budget;
    bool collects;
  };
  const std::vector<Row> with_home = {
      {"apps", {"/stand-in/Applications", "/stand-in/ann/Applications"}, seconds(8), false},
      {"caches", {"/stand-in/ann/Library/Caches"}, seconds(5), false},
      {"trash", {"/stand-in/ann/.Trash"}, seconds(3), false},
      {"downloads", {"/stand-in/ann/Downloads"}, seconds(6), true},
      {"desktop", {"/stand-in/ann/Desktop"}, seconds(4), true},
      {"documents", {"/stand-in/ann/Documents"}, seconds(8), true},
  };
  // Without a usable home folder nothing is looked for in the working folder, and the machine's
  // own folders are not counted twice.
  const std::vector<Row> without_home = {
      {"apps", {"/stand-in/Applications"}, seconds(8), false},
      {"caches", {}, seconds(5), false},
      {"trash", {}, seconds(3), false},
      {"downloads", {}, seconds(6), true},
      {"desktop", {}, seconds(4), true},
      {"documents", {}, seconds(8), true},
  };
  // A home of "/" would make its Applications folder the machine's own, and a relative home would
  // depend on the working folder, so both are treated like no home at all.
  const std::pair<std::optional<std::string>, const std::vector<Row>&> cases[] = {
      {"/Users/ann", with_home},
      {std::nullopt, without_home},
      {"/", without_home},
      {"Users/ann", without_home},
  };
  for (const auto& [home, rows] : cases) {
    env.home = home;
    const auto plan = mac_storage_plan(env);
    // Rows are compared by position, so the order of the categories is checked too, and a
    // differing count must stop the test before the indexing.
    ASSERT_EQ(plan.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(plan[i].id, rows[i].id);
      EXPECT_EQ(plan[i].roots, rows[i].roots) << home.value_or("(none)") << " " << rows[i].id;
      EXPECT_EQ(plan[i].budget, rows[i].budget) << rows[i].id;
      EXPECT_EQ(plan[i].collects_large_files, rows[i].collects) << rows[i].id;
    }
  }
}

TEST(StorageScan, KeepsTheTwentyLargestFilesInTheOrderFound) {
  // Expected order: the two of 7 bytes as found (b, d), then the two of 5 (a, c), then e. Equal
  // sizes must not change places.
  std::vector<LargeFile> ties = {{.name = "a", .bytes = 5},
                                 {.name = "b", .bytes = 7},
                                 {.name = "c", .bytes = 5},
                                 {.name = "d", .bytes = 7},
                                 {.name = "e", .bytes = 1}};
  keep_largest_files(ties);
  EXPECT_EQ(names_of(ties), (std::vector<std::string>{"b", "d", "a", "c", "e"}));

  std::vector<LargeFile> many;
  // All 25 are equally large, so only the order found decides which stay: 0 to 19 are kept and the
  // last five are dropped.
  for (int i = 0; i < 25; ++i) many.push_back({.name = std::to_string(i), .bytes = 100});
  keep_largest_files(many);
  ASSERT_EQ(many.size(), 20u);
  EXPECT_EQ(many.front().name, "0");
  EXPECT_EQ(many.back().name, "19");
}

TEST(StorageScan, TheSystemDiskOrElseTheLargest) {
  using platform::DiskReading;
  // The last argument is the file system's own free space. Left out, it stays empty, and the
  // result must then have none either.
  const auto disk = [](const char* mount, std::uint64_t total, std::uint64_t free,
                       std::optional<std::uint64_t> fs_free = std::nullopt) {
    return DiskReading{
        .mount = mount, .total_bytes = total, .available_bytes = free, .free_bytes = fs_free};
  };
  struct Case {
    const char* name;
    std::vector<DiskReading> disks;
    std::uint64_t total;
    std::uint64_t free;
    std::optional<std::uint64_t> fs_free;
  };
  // A disk mounted at "/" wins over a larger one, and the first such disk wins over a second.
  // /System/Volumes/Data does not count as the system's: it is chosen in its case only because 300
  // is the largest total there.
  const Case cases[] = {
      {"no disks", {}, 0, 0},
      {"the system disk after a larger one, with the file system's free space",
       {disk("/Volumes/Work", 2000, 1500, 1600), disk("/", 500, 100, 160), disk("/", 900, 800)},
       500,
       100,
       160},
      {"the system disk written with a trailing slash",
       {disk("/Volumes/A", 2000, 1), disk("//", 7, 3)},
       7,
       3},
      {"the largest disk when none is the system's",
       {disk("/Volumes/A", 100, 10), disk("/System/Volumes/Data", 300, 30),
        disk("/Volumes/B", 200, 20)},
       300,
       30},
      {"of two equally large disks the last",
       {disk("/Volumes/A", 300, 10), disk("/Volumes/B", 300, 20)},
       300,
       20},
  };
  for (const auto& c : cases) {
    const DiskSpace space = system_disk_space(c.disks);
    EXPECT_EQ(space.total_bytes, c.total) << c.name;
    // The result's free bytes come from the reading's available bytes; the reading's own free
    // bytes go to the separate field checked next.
    EXPECT_EQ(space.free_bytes, c.free) << c.name;
    EXPECT_EQ(space.fs_free_bytes, c.fs_free) << c.name;
  }
}

TEST(StorageScan, TheDurationInWholeMilliseconds) {
  const auto start = Clock::now();
  const auto system = fixed_system_facts({});
  // 1,234,999 microseconds give 1234, so the rest is cut off and not rounded. A negative span has
  // to become 0, since it would turn into a huge number in an unsigned field.
  const std::pair<Clock::duration, std::uint64_t> cases[] = {
      {std::chrono::microseconds(1'234'999), 1234},
      {Clock::duration(0), 0},
      {-milliseconds(5), 0},  // a clock that went back
  };
  for (const auto& [elapsed, ms] : cases) {
    int reads = 0;
    // The first reading is the start and each later one lies the whole span after it, so the
    // result does not depend on how often the scan reads the clock.
    const MonotonicClock clock = [&] { return reads++ == 0 ? start : start + elapsed; };
    EXPECT_EQ(scan_storage({}, *system, clock).ms, ms);
  }
}

TEST(StorageScan, EachCategoryHasABudgetOfItsOwn) {
  testing::TempDir dir;
  sized_file(dir.path() / "first/f", 10);
  sized_file(dir.path() / "second/f", 20);
  // The first category has no time at all, so its 10 bytes go uncounted and it is marked partial.
  // The second must still get its full 4 seconds, counted from its own start.
  const std::vector<CategoryPlan> plan = {
      {"downloads", {dir / "first"}, Clock::duration(0), true},
      {"desktop", {dir / "second"}, seconds(4), true},
  };
  // Every reading is a second later than the one before.
  Clock::time_point now = Clock::now();
  const MonotonicClock ticking = [&now] { return now += seconds(1); };
  const StorageScan scan = scan_storage(plan, *fixed_system_facts({}), ticking);
  EXPECT_EQ(to_json(scan.categories), R"([{"id":"downloads","bytes":0,"partial":true},)"
                                      R"({"id":"desktop","bytes":20,"partial":false}])");
}

// A Mac's areas: a stand-in for /Applications and the inspected home folder. The process's own
// HOME names another folder, whose files no scan may count.
class MacAreas {
 public:
  MacAreas() : home_(dir_.path() / "home"), home_env_("HOME", (dir_.path() / "decoy").string()) {
    fs::create_directories(home_);
    // Twice the large-file size, so a scan that followed HOME would show it both in the downloads
    // total and among the large files.
    sized_file(dir_.path() / "decoy/Downloads/decoy.iso", 2 * kLargeFileBytes);
    state_.inspect.home = home_.string();
    state_.inspect.file_roots = {{"/Applications", dir_ / "Applications"}};
    // The system disk is listed second and has far fewer available bytes than free ones, so a
    // mix-up of the disks or of the two figures changes the answer.
    state_.inspect.system = fixed_system_facts(
        {.disks = {{.mount = "/Volumes/Work", .total_bytes = 2'000'000, .available_bytes = 5},
                   {.mount = "/",
                    .total_bytes = 994'662'584'320,
                    .available_bytes = 1'000,
                    .free_bytes = 49'000'000'000}}});
  }

  fs::path app_folder() const { return dir_.path() / "Applications"; }
  const fs::path& home() const { return home_; }
  AppState& state() { return state_; }

 private:
  // The folder comes first because the home path and the HOME setting are built from it, and
  // members are initialised in this order.
  testing::TempDir dir_;
  fs::path home_;
  testing::ScopedEnv home_env_;
  AppState state_;
};

TEST(StorageScan, TheLargestFilesOfTheDocumentFolders) {
  MacAreas mac;
  const char* folders[] = {"Downloads", "Desktop", "Documents"};
  for (int i = 0; i < 25; ++i) {
    // Spreads the files over the three folders in turn, each one byte larger than the last, so the
    // ranking has no ties and has to merge all three folders.
    sized_file(mac.home() / folders[i % 3] / ("f" + std::to_string(i)), kLargeFileBytes + i);
  }
  // This file and the next two are ten times larger, yet they lie in categories that only add up
  // bytes, so none of them may appear in the list.
  sized_file(mac.app_folder() / "Huge.app/Contents/data", 10 * kLargeFileBytes);
  sized_file(mac.home() / "Library/Caches/huge", 10 * kLargeFileBytes);
  sized_file(mac.home() / ".Trash/huge", 10 * kLargeFileBytes);

  const StorageScan scan = read_storage_scan(mac.state().inspect);
  // Of f0 to f24 the twenty largest stay, which leaves out f0 to f4.
  EXPECT_EQ(names_of(scan.large_files),
            (std::vector<std::string>{"f24", "f23", "f22", "f21", "f20", "f19", "f18",
                                      "f17", "f16", "f15", "f14", "f13", "f12", "f11",
                                      "f10", "f9",  "f8",  "f7",  "f6",  "f5"}));
  // 24 % 3 is 0, so the largest file lies in the first folder, Downloads.
  EXPECT_EQ(scan.large_files.front().path, (mac.home() / "Downloads/f24").string());
}

// The answer as its file pins it: the duration set to 0 and the test's home given as a Mac's,
// which no test can pin as they are.
std::string pinnable(const std::string& answer, const std::string& home) {
  // The pattern is tied to the end of the answer, where the duration is the last field, so no
  // other text can match.
  const std::string timeless =
      std::regex_replace(answer, std::regex(R"("ms":\d+\}$)"), R"("ms":0})");
  // The quote before and the slash after limit the change to strings that begin with the home
  // folder.
  return replace_all(timeless, "\"" + home + "/", "\"/Users/pralix/");
}

TEST(StorageScan, TheCommandAnswersTheWholeScan) {
  MacAreas mac;
  sized_file(mac.app_folder() / "Safari.app/Contents/MacOS/Safari", 1234);
  // The home's own Applications folder belongs to the same category as the machine's, so the two
  // files add up: 1234 + 66 = 1300 bytes.
  sized_file(mac.home() / "Applications/Tool.app/Contents/Info.plist", 66);
  sized_file(mac.home() / "Library/Caches/com.example/cache.db", 10);
  sized_file(mac.home() / ".Trash/old.txt", 3);
  const auto film = sized_file(mac.home() / "Downloads/film.mkv", kLargeFileBytes);
  // A fixed time of change, as the stored answer could not match the moment the file was made.
  testing::set_modified(film, seconds(1'717'000'000));
  // One byte more than the film, which puts it ahead in the list although its folder is scanned
  // later.
  const auto disk = sized_file(mac.home() / "Desktop/disk image.dmg", kLargeFileBytes + 1);
  // One day before 1970, so a time of change below zero is covered as well.
  testing::set_modified(disk, -seconds(86'400));
  sized_file(mac.home() / "Documents/notes.txt", 5);

  const CommandTable table = build_command_table(mac.state());
  EXPECT_ANSWER("mac_home_folders/storage_scan",
                pinnable(testing::call_command(table, "storage_scan"), mac.home().string()));
}

TEST(StorageScan, AnEmptyHomeStillListsEveryCategory) {
  MacAreas mac;
  const CommandTable table = build_command_table(mac.state());
  EXPECT_ANSWER("mac_empty_home/storage_scan",
                pinnable(testing::call_command(table, "storage_scan"), mac.home().string()));
}

TEST(StorageScan, ABrokenScanAnswersTheEmptyRecord) {
  // Throws from the disk reading alone; the other readings answer with empty values because the
  // interface demands them.
  struct NoDisks : platform::SystemFacts {
    std::vector<std::string> processor_brands() override { return {}; }
    std::optional<std::uint64_t> physical_cores() override { return {}; }
    platform::MemoryReading memory() override { return {}; }
    std::vector<platform::DiskReading> disks() override { throw std::runtime_error("broken"); }
    std::vector<std::string> interface_names() override { return {}; }
    platform::OsReading os() override { return {}; }
  };
  MacAreas mac;
  mac.state().inspect.system = std::make_shared<NoDisks>();
  const CommandTable table = build_command_table(mac.state());
  // The failure reaches the page as an ordinary answer with every field present. The duration is a
  // plain 0 here, so the text is compared without adjusting it first.
  EXPECT_EQ(testing::call_command(table, "storage_scan"),
            R"({"total_bytes":0,"free_bytes":0,"fs_free_bytes":null,"categories":[],)"
            R"("large_files":[],"ms":0})");
}

}  // namespace
}  // namespace pralix
