/*
 * Tests how the adb tool is found and how it is run. Variables come from settings rather than from
 * the process, and a fake adb in a temporary folder gives scripted answers and records its runs.
 * The lookup tries fixed places first and the search path last, where the tool must also answer
 * "version". A run gives its text with flags for a whole output and for a timeout; AdbDeviceShell
 * gives a device's answer or none, and remembers that a query has timed out.
 */
#include "androiddev/adb_tool.h"

#include <gtest/gtest.h>

#include <chrono>

#include "inspect/inspect_settings.h"
#include "support/fake_adb.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/working_folder.h"
#include "util/spawn.h"

namespace pralix {
namespace {

using nlohmann::json;
using testing::AdbReply;
using testing::FakeAdb;
using testing::TempDir;

// The variables replace any "adb_environment" already in `more`, which carries the other settings
// a test needs.
InspectEnv adb_env(const json& variables, const json& more = json::object()) {
  json settings = more;
  settings["adb_environment"] = variables;
  return inspect_env_from_settings(settings);
}

TEST(FindAdb, TheFirstCandidateThatExistsWins) {
  TempDir dir;
  // The two file roots are redirected into the temporary folder, so an adb installed on the test
  // machine cannot decide the result. The slash at the end of ANDROID_SDK_ROOT must make no
  // difference to the path found.
  const InspectEnv env = adb_env(
      {{"ANDROID_HOME", dir / "home-sdk"},
       {"ANDROID_SDK_ROOT", dir / "root-sdk/"},
       {"HOME", dir / "home"},
       {"LOCALAPPDATA", dir / "appdata"}},
      {{"file_roots", {{"/opt/homebrew", dir / "homebrew"}, {"/usr/local", dir / "local"}}}});
  const char* const in_order[] = {
      "home-sdk/platform-tools/adb",
      "root-sdk/platform-tools/adb",
      "home/Library/Android/sdk/platform-tools/adb",
      "homebrew/bin/adb",
      "local/bin/adb",
      "appdata/Android/Sdk/platform-tools/adb.exe",
  };
  for (const char* candidate : in_order) dir.write(candidate, "");
  // All six files exist at first. Each pass finds the foremost one left and removes it, which
  // shows the next in rank; after the last pass nothing is found. The files are empty, so these
  // candidates count without being run.
  for (const char* candidate : in_order) {
    EXPECT_EQ(find_adb(env), dir / candidate);
    std::filesystem::remove(dir / candidate);
  }
  EXPECT_EQ(find_adb(env), std::nullopt);

  // Whatever stands at the path counts, a folder too.
  std::filesystem::create_directories(dir / "root-sdk/platform-tools/adb");
  EXPECT_EQ(find_adb(env), dir / "root-sdk/platform-tools/adb");
}

TEST(FindAdb, UnsetAndEmptyVariablesGiveRelativeCandidates) {
  TempDir dir;
  // The candidates below are relative, so they are looked up from the working folder, which must
  // be the temporary one.
  const testing::WorkingFolder working(dir.path());
  dir.write("Library/Android/sdk/platform-tools/adb", "");
  // HOME is unset here and still gives a candidate, as if it were empty.
  EXPECT_EQ(find_adb(adb_env(json::object())), "Library/Android/sdk/platform-tools/adb");
  dir.write("platform-tools/adb", "");
  // An ANDROID_SDK_ROOT that is set but empty gives a relative candidate too, and it outranks the
  // one under Library, which still exists.
  EXPECT_EQ(find_adb(adb_env({{"ANDROID_SDK_ROOT", ""}})), "platform-tools/adb");
  std::filesystem::remove_all(dir / "Library");
  dir.write("Android/Sdk/platform-tools/adb.exe", "");
  // With both Android variables unset, platform-tools/adb is not tried although the file is still
  // there: for those two, unset and empty differ.
  EXPECT_EQ(find_adb(adb_env({{"LOCALAPPDATA", ""}, {"HOME", "/nowhere"}})),
            "Android/Sdk/platform-tools/adb.exe");
}

TEST(FindAdb, TheSearchPathCountsOnlyWhenVersionSucceeds) {
  TempDir dir;
  FakeAdb adb(dir.path() / "bin/adb");
  const json on_path = {{"PATH", "/nonexistent:" + (dir / "bin")}};
  EXPECT_EQ(find_adb(adb_env(on_path)), std::nullopt);  // "version" is not answered
  adb.on({"version"}, {.out = "Android Debug Bridge version 1.0.41\n"});
  // The answer is the bare name, not a full path, so run_adb has to search the same PATH again.
  // The earlier probe that failed is in the list of runs as well.
  EXPECT_EQ(find_adb(adb_env(on_path)), "adb");
  EXPECT_EQ(adb.runs(), (std::vector<std::vector<std::string>>{{"version"}, {"version"}}));

  adb.on({"devices"}, {.out = "List of devices attached\n"});
  EXPECT_EQ(run_adb(adb_env(on_path), "adb", {"devices"}, 10).text, "List of devices attached\n");

  // Only the lookup's own PATH is searched, never this process's.
  const testing::ScopedEnv process_path("PATH", dir / "bin");
  EXPECT_EQ(find_adb(adb_env({{"HOME", dir / "home"}})), std::nullopt);
  EXPECT_EQ(run_adb(adb_env(json::object()), "adb", {"devices"}, 10).text, "");
  // Two version probes and one "devices" run; the lookups without a PATH started nothing.
  EXPECT_EQ(adb.runs().size(), 3u);
}

TEST(FindAdb, AFailingVersionProbeFindsNothing) {
  TempDir dir;
  FakeAdb adb(dir.path() / "bin/adb");
  adb.on({"version"}, {.out = "adb: broken\n", .exit_code = 1});
  // The exit code decides, even though the tool printed something.
  EXPECT_EQ(find_adb(adb_env({{"PATH", dir / "bin"}})), std::nullopt);
  // The file lookup alone takes the search path's tool as it stands, and runs nothing.
  EXPECT_EQ(find_adb_file(adb_env({{"PATH", dir / "bin"}})), "adb");
  EXPECT_EQ(find_adb_file(adb_env({{"PATH", dir / "nowhere"}})), std::nullopt);
  EXPECT_EQ(adb.runs(), (std::vector<std::vector<std::string>>{{"version"}}));
}

TEST(RunAdb, AnswersStandardOutputWhateverHappened) {
  TempDir dir;
  FakeAdb adb(dir.path() / "sdk/platform-tools/adb");
  const InspectEnv env = adb_env({{"ANDROID_HOME", dir / "sdk"}});
  const std::string path = adb.path().string();
  const std::string wifi = "dumpsys wifi | grep -i -m5 factory";
  // Answers are set per serial and exact command text, so the same command split into several
  // arguments finds no answer.
  adb.shell("S1", wifi, {.out = "mFactoryMacAddress=aa:bb:cc:dd:ee:ff\n"})
      .shell("S1", "getprop ro.product.model", {.out = "Pixel\xff 8\n", .err = "warning\n"})
      .shell("S1", "getprop ro.serialno", {.out = "R5CX\n", .exit_code = 1})
      .shell("S2", "getprop ro.serialno",
             {.err = "error: device 'S2' not found\n", .exit_code = 1});

  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // The byte FF becomes U+FFFD, standard error is left out, and exit code 1 does not drop what was
  // printed. S2 printed only an error, so its text is empty.
  const Case cases[] = {
      // The command text is one argument, with its pipe and quotes for the device's shell.
      {{"-s", "S1", "shell", wifi}, "mFactoryMacAddress=aa:bb:cc:dd:ee:ff\n"},
      {{"-s", "S1", "shell", "dumpsys", "wifi", "|", "grep", "-i", "-m5", "factory"}, ""},
      {{"-s", "S1", "shell", "getprop ro.product.model"}, "Pixel\xEF\xBF\xBD 8\n"},
      {{"-s", "S1", "shell", "getprop ro.serialno"}, "R5CX\n"},
      {{"-s", "S2", "shell", "getprop ro.serialno"}, ""},
  };
  for (const Case& c : cases) {
    const AdbOutput out = run_adb(env, path, c.args, 10);
    EXPECT_EQ(out.text, c.out) << c.args.back();
    // This flag speaks of the output, not of success: it holds for the failed commands too.
    EXPECT_TRUE(out.whole);
    EXPECT_FALSE(out.timed_out);
  }
  EXPECT_EQ(adb.runs().size(), std::size(cases));
  EXPECT_EQ(adb.runs().front(), cases[0].args);

  // A tool that could not start leaves an output that is neither whole nor timed out, which sets
  // it apart from a silent run and from a hung one.
  const AdbOutput missing = run_adb(env, (dir / "nowhere/adb"), {"devices"}, 10);
  EXPECT_EQ(missing.text, "");
  EXPECT_FALSE(missing.whole);
  EXPECT_FALSE(missing.timed_out);
  // A folder found in place of the tool cannot start.
  EXPECT_EQ(run_adb(env, dir / "sdk", {"devices"}, 10).text, "");
}

TEST(RunAdb, AHungRunIsKilledAtItsLimit) {
  TempDir dir;
  FakeAdb adb(dir.path() / "sdk/platform-tools/adb");
  adb.on({"devices"}, {.out = "List of devices attached\nS1\tdevice\n", .hang = true});
  const auto start = std::chrono::steady_clock::now();
  const AdbOutput out = run_adb(adb_env(json::object()), adb.path(), {"devices"}, 1);
  EXPECT_TRUE(out.timed_out);
  EXPECT_FALSE(out.whole);
  EXPECT_EQ(out.text, "");  // what it printed before it was killed is dropped
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(AdbDeviceShell, AfterOneQueryRunsPastItsLimitTheDeviceCountsAsGone) {
  TempDir dir;
  FakeAdb adb(dir.path() / "sdk/platform-tools/adb");
  adb.shell("S1", "getprop ro.product.manufacturer", {.out = "samsung\n"})
      .shell("S1", "getprop ro.product.model", {.hang = true})
      .shell("S1", "getprop ro.product.marketname", {.out = "Galaxy\n"});
  // The limit holds for each query, and only the hung one uses it up.
  const InspectEnv env = adb_env(json::object(), {{"adb_query_limit_secs", 3}});
  AdbDeviceShell shell(env, adb.path(), "S1");
  EXPECT_EQ(shell("getprop ro.product.manufacturer"), "samsung\n");
  EXPECT_EQ(shell("getprop ro.product.model"), std::nullopt);
  EXPECT_EQ(shell("getprop ro.product.marketname"), std::nullopt);
  EXPECT_EQ(adb.runs().size(), 2u);  // the query after the hung one never ran

  // Another device starts afresh.
  AdbDeviceShell other(env, adb.path(), "S1");
  // The mark is kept in the shell object and not by serial: this shell has the same S1 and gets
  // its answer.
  EXPECT_EQ(other("getprop ro.product.marketname"), "Galaxy\n");
}

TEST(AdbDeviceShell, AQueryThatPrintsMoreThanIsKeptGivesNoAnswer) {
  TempDir dir;
  FakeAdb adb(dir.path() / "sdk/platform-tools/adb");
  // One byte more than is kept.
  adb.shell("S1", "dumpsys account", {.out = std::string(kOutputLimitBytes + 1, '\n')})
      .shell("S1", "dumpsys battery", {})
      .shell("S1", "getprop ro.serialno", {.exit_code = 1});
  const InspectEnv env = adb_env(json::object());
  AdbDeviceShell shell(env, adb.path(), "S1");
  EXPECT_EQ(shell("dumpsys account"), std::nullopt);
  // The device is not gone: the next queries run, and silence is an answer.
  EXPECT_EQ(shell("dumpsys battery"), "");
  // A failing exit code without output also counts as an empty answer, not as none.
  EXPECT_EQ(shell("getprop ro.serialno"), "");
  EXPECT_EQ(adb.runs().size(), 3u);
}

}  // namespace
}  // namespace pralix
