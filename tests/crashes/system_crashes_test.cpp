/*
 * Writes report files with chosen modification times, scans them and compares the resulting crash
 * summary. ReportTree supplies a fresh machine folder and user folder, and its scan uses the fixed
 * time kNow, so results do not depend on the real clock. The later tests cover how the folders
 * follow from the home, the JSON form, and the whole path from the command table through dispatch
 * to the reply.
 */
#include "crashes/system_crashes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "lib/app_commands.h"
#include "support/dated_file.h"
#include "support/recording_reply.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using std::chrono::days;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;
using testing::write_dated_file;
using Clock = std::chrono::system_clock;

const Clock::time_point kNow{seconds(1'760'000'000) + nanoseconds(123'456'789)};
// This is 1'752'224'000 s with the same 123'456'789 ns as kNow. The odd fraction matters: a
// comparison in whole seconds or milliseconds could not tell the cut-off from one nanosecond
// earlier.
const nanoseconds kCutOff = kNow.time_since_epoch() - days(90);

constexpr std::string_view kPanicHeader = "{\"bug_type\":\"210\"}\n";

// The name goes in unescaped, so it must not hold a quote or a backslash.
std::string app_header(std::string_view app) {
  return "{\"bug_type\":\"309\",\"app_name\":\"" + std::string(app) + "\"}\n{\"frames\":[]}\n";
}

// Rounds down, so 1.123456789 s becomes 1123. The time must not lie before 1970, or the cast would
// wrap to a huge number.
std::uint64_t ms_of(nanoseconds t) {
  return static_cast<std::uint64_t>(std::chrono::floor<milliseconds>(t).count());
}

// Keeps the order of the summary, so comparing the result also checks that the newest crash comes
// first.
std::vector<std::uint64_t> recent_times(const CrashSummary& s) {
  std::vector<std::uint64_t> out;
  for (const auto& e : s.recent) out.push_back(e.at_ms);
  return out;
}

// A machine folder and a user folder under one temporary folder.
class ReportTree {
 public:
  ReportTree() : roots_{dir_ / "system", dir_ / "home/Library/Logs/DiagnosticReports"} {
    fs::create_directories(roots_.system);
    fs::create_directories(*roots_.user);
  }

  const ReportRoots& roots() const { return roots_; }
  fs::path system(std::string_view name) const { return fs::path(roots_.system) / name; }
  fs::path user(std::string_view name) const { return fs::path(*roots_.user) / name; }
  // A path beside the report folders.
  std::string base(std::string_view name) const { return dir_ / name; }

  CrashSummary scan() const { return scan_diagnostic_reports(roots_, kNow); }

 private:
  // Must stay declared before roots_, whose initializer builds both paths from it.
  testing::TempDir dir_;
  ReportRoots roots_;
};

TEST(SystemCrashes, PanicsMinutesApartAreOneCrash) {
  const nanoseconds first = kNow.time_since_epoch() - days(3);
  struct Case {
    milliseconds gap;
    bool second_in_user_folder;
    std::uint32_t system;
  };
  // The window is open at its end: 299'999 ms apart is one crash, 300'000 ms is two. The negative
  // gap makes the second file the older one, so the distance has to count in both directions and
  // across both folders.
  const Case cases[] = {
      {milliseconds(299'999), false, 1}, {milliseconds(300'000), false, 2},
      {milliseconds(-299'999), true, 1}, {milliseconds(300'000), true, 2},
      {milliseconds(0), true, 1},  // the user's copy of the same report
  };
  for (const auto& c : cases) {
    ReportTree tree;
    write_dated_file(tree.system("Kernel-a.panic"), "", first);
    const auto second = c.second_in_user_folder ? tree.user("Kernel-b.panic")
                                                : tree.system("Retired/Kernel-b.panic");
    write_dated_file(second, "", first + c.gap);
    const CrashSummary s = tree.scan();
    EXPECT_EQ(s.system, c.system) << c.gap.count();
    // Stops the case here on a mismatch, since front() on an empty list is undefined.
    ASSERT_EQ(s.recent.size(), c.system);
    // A merged pair keeps the time of the file directly in the machine folder, whether the other
    // is later (+299'999) or earlier (-299'999). For two crashes the gap is positive, so the
    // second file is the newer and comes first.
    EXPECT_EQ(s.recent.front().at_ms, ms_of(c.system == 2 ? first + c.gap : first));
  }
}

TEST(SystemCrashes, CountsFromTheCutOffOn) {
  struct Case {
    nanoseconds modified;
    bool counted;
  };
  // The cut-off itself still counts and one nanosecond before it does not. Each time is tried on a
  // panic and on an application report, so both kinds must follow the same limit.
  const Case cases[] = {
      {kCutOff, true},
      {kCutOff - nanoseconds(1), false},
      {kCutOff - seconds(1), false},
      {kCutOff + nanoseconds(1), true},
      {kNow.time_since_epoch(), true},
  };
  for (const auto& c : cases) {
    ReportTree tree;
    write_dated_file(tree.system("Safari-2025.ips"), app_header("Safari"), c.modified);
    write_dated_file(tree.system("system.panic"), "", c.modified);
    const CrashSummary s = tree.scan();
    EXPECT_EQ(s.app, c.counted ? 1u : 0u) << (c.modified - kCutOff).count();
    EXPECT_EQ(recent_times(s),
              c.counted ? std::vector{ms_of(c.modified)} : std::vector<std::uint64_t>{});
  }
}

TEST(SystemCrashes, AReportFromTheFarFutureCounts) {
  ReportTree tree;
  // 1 January 2300: past what a count of nanoseconds since 1970 can hold.
  constexpr std::int64_t kYear2300 = 10'413'792'000;
  for (const char* name : {"future.panic", "Future.ips"}) {
    // The file starts out dated 1970, well before the cut-off, so it can only count if the time
    // set below is read correctly.
    const auto path = write_dated_file(tree.system(name), app_header("Future"), nanoseconds(0));
    // The first entry is the access time and the second the modification time. 5'000'000 ns are 5
    // ms, which gives the expected 10'413'792'000'005.
    const timespec times[2] = {{kYear2300, 5'000'000}, {kYear2300, 5'000'000}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
  const CrashSummary s = tree.scan();
  EXPECT_EQ(recent_times(s), std::vector<std::uint64_t>{kYear2300 * 1000 + 5});
  EXPECT_EQ(s.app, 1u);
}

TEST(SystemCrashes, NamesAndFirstLinesDecideWhatCounts) {
  ReportTree tree;
  const nanoseconds t = kNow.time_since_epoch() - days(1);
  // A valid 309 header in more than 70'000 bytes without a feed. It would count as an application
  // crash if its length did not rule it out.
  const std::string padded_app =
      "{\"bug_type\":\"309\",\"app_name\":\"Huge\",\"pad\":\"" + std::string(70'000, ' ') + "\"}";
  write_dated_file(tree.system("KERNEL-2025.PANIC"), "", t);
  // The kernel name wins over the 309 header, so this is a panic and NotAnApp must not appear
  // among the applications.
  write_dated_file(tree.system("Kernel_x.IPS"), app_header("NotAnApp"), t - days(1));
  write_dated_file(tree.system("Retired/Mail-1.IPS"), app_header("Mail"), t);
  write_dated_file(tree.system("Photos.ips"), R"({"bug_type":"309","name":"Photos"})", t);
  write_dated_file(tree.user("panic.ips"), kPanicHeader, t - days(2));
  write_dated_file(tree.user("ExcUserFault_Mail.ips"), app_header("Mail"), t);
  write_dated_file(tree.user("Huge.ips"), padded_app, t);
  write_dated_file(tree.user("broken.ips"), "{\"bug_type\":", t);
  write_dated_file(tree.user("notes.txt"), kPanicHeader, t);
  // Only some subfolders are searched: Retired is, Nested is not. The file is days away from the
  // other panics, so it could not hide by merging with one of them.
  write_dated_file(tree.user("Nested/deep.panic"), "", t - days(4));

  const CrashSummary s = tree.scan();
  EXPECT_TRUE(s.ok);
  EXPECT_EQ(s.system, 3u);
  // These are KERNEL-2025.PANIC, Kernel_x.IPS and panic.ips. The last counts only through the 210
  // in its first line.
  EXPECT_EQ(recent_times(s), (std::vector{ms_of(t), ms_of(t - days(1)), ms_of(t - days(2))}));
  EXPECT_EQ(s.app, 2u);
  ASSERT_EQ(s.top_apps.size(), 2u);
  EXPECT_EQ(s.top_apps[0].name, "Mail");
  EXPECT_EQ(s.top_apps[1].name, "Photos");
}

TEST(SystemCrashes, LinksFoldersAndPipesNeverCount) {
  ReportTree tree;
  const nanoseconds t = kNow.time_since_epoch() - days(1);
  // Both targets are recent and would count if they lay in a report folder, so the links to them
  // are left out for being links.
  const auto outside_panic = write_dated_file(tree.base("real.panic"), "", t);
  const auto outside_app = write_dated_file(tree.base("Real.ips"), app_header("X"), t);
  fs::create_symlink(outside_panic, tree.system("link.panic"));
  fs::create_symlink(outside_app, tree.system("Link.ips"));
  fs::create_symlink(tree.base("missing"), tree.user("dangling.panic"));
  fs::create_directory(tree.system("folder.panic"));
  // This name asks for a first line, so a scan that opened the pipe and waited for a writer would
  // hang here.
  ASSERT_EQ(mkfifo(tree.system("pipe.ips").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(tree.user("pipe.panic").c_str(), 0600), 0);

  const CrashSummary s = tree.scan();
  EXPECT_TRUE(s.ok);
  EXPECT_EQ(s.system, 0u);
  EXPECT_EQ(s.app, 0u);
  EXPECT_TRUE(s.recent.empty());
  EXPECT_TRUE(s.top_apps.empty());
}

TEST(SystemCrashes, KeepsTheNewestPanicsAndTheMostCrashingApps) {
  ReportTree tree;
  const nanoseconds start = kNow.time_since_epoch() - days(60);
  // The panics lie a day apart, far beyond the five-minute window, so none of the twelve merge.
  for (int i = 0; i < 12; ++i) {
    write_dated_file(tree.system("panic-" + std::to_string(i)), "", start + days(i));
  }
  const nanoseconds t = kNow.time_since_epoch() - days(2);
  const std::pair<std::string, int> crashes[] = {{"Echo", 1}, {"Mail", 2}, {"Zed", 2}, {"Arc", 2},
                                                 {"Dash", 1}, {"Bear", 1}, {"Cal", 1}};
  for (const auto& [app, count] : crashes) {
    for (int i = 1; i <= count; ++i) {
      write_dated_file(tree.system(app + std::to_string(i) + ".ips"), app_header(app), t);
    }
  }
  // Application reports are not de-duplicated: the user's copy counts again.
  write_dated_file(tree.user("Zed1.ips"), app_header("Zed"), t);

  const CrashSummary s = tree.scan();
  EXPECT_EQ(s.system, 12u);
  std::vector<std::uint64_t> newest;
  // Days 11 down to 4 are the eight newest. The list stops there while the count still covers all
  // twelve.
  for (int i = 11; i >= 4; --i) newest.push_back(ms_of(start + days(i)));
  EXPECT_EQ(recent_times(s), newest);

  // The table above adds up to ten reports, and the user's copy of Zed1.ips makes eleven.
  EXPECT_EQ(s.app, 11u);
  std::vector<std::pair<std::string, std::uint32_t>> top;
  for (const auto& a : s.top_apps) top.emplace_back(a.name, a.count);
  // Higher counts come first and equal counts go by name, so Arc precedes Mail. Only five entries
  // are kept, which drops Dash and Echo.
  EXPECT_EQ(top, (std::vector<std::pair<std::string, std::uint32_t>>{
                     {"Zed", 3}, {"Arc", 2}, {"Mail", 2}, {"Bear", 1}, {"Cal", 1}}));
}

TEST(SystemCrashes, OkFollowsTheMachineFolderOnly) {
  const nanoseconds t = kNow.time_since_epoch() - days(1);
  enum class Machine { Listable, Missing, PlainFile };
  for (const Machine machine : {Machine::Listable, Machine::Missing, Machine::PlainFile}) {
    ReportTree tree;
    // Works on a copy, so that the machine folder can be swapped while the user folder of the tree
    // stays in use.
    ReportRoots roots = tree.roots();
    if (machine == Machine::Missing) roots.system = tree.base("absent");
    if (machine == Machine::PlainFile) {
      roots.system = tree.base("plain");
      testing::write_file(roots.system, "");
    }
    write_dated_file(tree.user("system.panic"), "", t);
    write_dated_file(tree.user("Safari.ips"), app_header("Safari"), t);

    const CrashSummary s = scan_diagnostic_reports(roots, kNow);
    // A machine folder that is missing or is no folder clears ok, but the user's reports are still
    // counted.
    EXPECT_EQ(s.ok, machine == Machine::Listable) << static_cast<int>(machine);
    EXPECT_EQ(s.days, 90u);
    EXPECT_EQ(s.system, 1u);  // from the user's folder alone
    EXPECT_EQ(s.app, 1u);
  }
}

TEST(SystemCrashes, UserFolderComesOnlyFromAUsableHome) {
  struct Case {
    std::optional<std::string> home;
    std::optional<std::string> user;
  };
  // A home under a replaced root is redirected, and /Users/bo, which matches none, stays as it is.
  // An unset home, the bare root, a relative path and invalid UTF-8 all give no user folder.
  const Case cases[] = {
      {"/Users/ana", "/stand-in/ana/Library/Logs/DiagnosticReports"},
      {"/Users/bo", "/Users/bo/Library/Logs/DiagnosticReports"},
      {std::nullopt, std::nullopt},
      {"/", std::nullopt},
      {"Users/ana", std::nullopt},
      {"/Users/\xFF", std::nullopt},
  };
  InspectEnv env;
  env.file_roots = {{"/Library", "/stand-in/Library"}, {"/Users/ana", "/stand-in/ana"}};
  for (const auto& c : cases) {
    env.home = c.home;
    const ReportRoots roots = mac_report_roots(env);
    // The machine folder goes through the same replacement and does not depend on the home.
    EXPECT_EQ(roots.system, "/stand-in/Library/Logs/DiagnosticReports");
    EXPECT_EQ(roots.user, c.user) << c.home.value_or("(unset)");
  }
}

TEST(SystemCrashes, WritesFieldsInOrderWithNullsForWhatAMacLacks) {
  CrashSummary s{.days = 90, .ok = true, .system = 1, .app = 2};
  s.recent.push_back({.at_ms = 1'750'000'000'123});
  s.top_apps.push_back({"Safari", 2});
  EXPECT_EQ(to_json(s),
            R"({"days":90,"ok":true,"since_ms":null,"system":1,"power":null,"hw":null,"app":2,)"
            R"("recent":[{"kind":"crash","at_ms":1750000000123,"detail":null}],)"
            R"("top_apps":[{"name":"Safari","count":2}]})");
  // Empty lists are written as [] rather than null, and days is 0 because a default summary has
  // not been through a scan.
  EXPECT_EQ(to_json(CrashSummary{}),
            R"({"days":0,"ok":false,"since_ms":null,"system":0,"power":null,"hw":null,"app":0,)"
            R"("recent":[],"top_apps":[]})");
}

TEST(SystemCrashesCommand, AnswersFromTheInspectedHomeAtItsTimeOnThePool) {
  // The command looks in the fixed machine folder as well, so reports kept there would change the
  // counts. Its absence is also why the expected ok is false.
  if (fs::exists(kDiagnosticReports)) GTEST_SKIP() << "this machine keeps reports of its own";
  testing::TempDir home;
  const fs::path reports = home.path() / "Library/Logs/DiagnosticReports";
  const nanoseconds now = kNow.time_since_epoch();
  write_dated_file(reports / "Kernel-recent.panic", "", now - std::chrono::hours(1));
  write_dated_file(reports / "Kernel-old.panic", "", now - days(91));
  write_dated_file(reports / "Retired/Safari-1.ips", app_header("Safari"), now - days(5));
  // The process's own home folder and clock play no part.
  testing::TempDir decoy;
  // Dated by the real clock, this panic would add to the count if the command used HOME instead of
  // the inspected home.
  write_dated_file(decoy.path() / "Library/Logs/DiagnosticReports/Kernel-decoy.panic", "",
                   Clock::now().time_since_epoch());
  testing::ScopedEnv home_env("HOME", decoy.path().string());

  AppState state;
  state.inspect.now = [] { return kNow; };
  const CommandTable table = build_command_table(state);
  const Command* command = table.find("system_crashes");
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->mode, Mode::TaskPool);
  EXPECT_TRUE(command->args.empty());
  // The fallback has days 0, unlike an answer from a scan that found nothing, which has days 90.
  EXPECT_EQ(command->fallback, to_json(CrashSummary{}));

  // The panic 91 days old falls outside the period. The Safari report shows that Retired is
  // searched in the user's folder too.
  CrashSummary want{.days = 90, .ok = false, .system = 1, .app = 1};
  want.recent.push_back({.at_ms = ms_of(now - std::chrono::hours(1))});
  want.top_apps.push_back({"Safari", 1});
  const CrashSummary nothing{.days = 90};
  struct Case {
    std::optional<std::string> home;
    // A reference is enough because want and nothing outlive the loop.
    const CrashSummary& answer;
  };
  for (const Case& c :
       {Case{home.path().string(), want}, Case{std::nullopt, nothing}, Case{"relative", nothing}}) {
    // Set after the table was built, so the command has to read the home on each call. The change
    // is made before dispatch, and the previous call has already answered by then.
    state.inspect.home = c.home;
    auto [call, reply] = testing::make_call("system_crashes", nlohmann::json::object());
    ASSERT_TRUE(dispatch_command(table, call));
    const auto answer = reply->wait();
    ASSERT_TRUE(answer && answer->ok);
    EXPECT_EQ(answer->text, to_json(c.answer)) << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace pralix
