#include "device/software_updates.h"

#include <gtest/gtest.h>

#include <chrono>

#include "support/fake_tools.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

using Labels = std::vector<std::string>;
using std::chrono::seconds;
using std::chrono::steady_clock;

// One string comparison then covers names, versions, source and order together.
std::string apps_json(const std::vector<OutdatedApp>& apps) {
  return to_json(apps);
}

TEST(SoftwareUpdates, SystemUpdateLabels) {
  struct Case {
    const char* what;
    std::optional<std::string> output;
    bool succeeded;
    // None means the tool gave no answer; an empty list means it answered that nothing is due.
    std::optional<Labels> labels;
  };
  // In the first row the indented "   * Label:  X  " is trimmed to "X", the carriage return of a
  // CRLF line is dropped, the Title line is passed over, and a label with no text is kept as an
  // empty string.
  const Case cases[] = {
      {"listed in order",
       "Software Update found the following new or updated software:\n"
       "* Label: macOS Ventura 13.6.9-22G830\r\n"
       "\tTitle: macOS Ventura 13.6.9, Version: 13.6.9, Size: 1GiB\n"
       "   * Label:  X  \n"
       "* Label:\n",
       true, Labels{"macOS Ventura 13.6.9-22G830", "X", ""}},
      {"nothing listed is up to date", "Software Update Tool\n\nFinding available software\n", true,
       Labels{}},
      {"a silent success", "", true, Labels{}},
      // A failed run still counts when it listed updates; without one it is no answer.
      {"failed after listing", "* Label: Safari-17.6\n", false, Labels{"Safari-17.6"}},
      {"failed without listing", "Software Update Tool\n", false, std::nullopt},
      {"killed or never started", std::nullopt, true, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_softwareupdate(c.output, c.succeeded), c.labels) << c.what;
  }
}

TEST(SoftwareUpdates, HomebrewReport) {
  struct Case {
    const char* what;
    const char* output;
    std::optional<std::uint64_t> formulae;  // none: no answer
    // Compared only when a report is expected, so the rows without one leave it empty.
    const char* casks;
  };
  // Formulae are only counted, so [1, 2, 3] gives 3 whatever its elements are, and a member that
  // is no array counts as 0. A cask takes the first installed version ("3.5.0", not "3.4.9"); a
  // field of the wrong type turns empty, and even the bare string in the list yields an entry. The
  // output must be exactly one JSON value: a line before it or a second value after it means no
  // answer.
  const Case cases[] = {
      {"formulae counted, casks listed",
       R"~({"formulae": [{}, {}, {}], "casks": [
            {"name": "iterm2", "installed_versions": ["3.5.0", "3.4.9"], "current_version": "3.5.2"},
            {"name": "zoom", "installed_versions": [], "current_version": "6.1.0"},
            {"name": 7, "installed_versions": [1], "current_version": null},
            "not an object"]})~",
       3,
       R"([{"name":"iterm2","installed":"3.5.0","available":"3.5.2","source":"brew"},)"
       R"({"name":"zoom","installed":"","available":"6.1.0","source":"brew"},)"
       R"({"name":"","installed":"","available":"","source":"brew"},)"
       R"({"name":"","installed":"","available":"","source":"brew"}])"},
      {"formulae of 3 and no casks", R"({"formulae": [1, 2, 3], "casks": []})", 3, "[]"},
      {"members of other types", R"({"formulae": {"git": {}}, "casks": {"name": "x"}})", 0, "[]"},
      {"a value that is no object", "[1, 2]", 0, "[]"},
      {"a warning line before the report",
       "Warning: Treating firefox as a cask.\n{\"formulae\": [], \"casks\": []}", std::nullopt, ""},
      {"two values", "{} {}", std::nullopt, ""},
      {"nothing", "", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto report = parse_brew_outdated(c.output);
    // Stops here on a mismatch, so past the next line both the report and the expected count are
    // there to read.
    ASSERT_EQ(report.has_value(), c.formulae.has_value());
    if (!report) continue;
    EXPECT_EQ(report->formulae, *c.formulae);
    EXPECT_EQ(apps_json(report->casks), c.casks);
  }
}

TEST(SoftwareUpdates, AppStoreLines) {
  // The leading number is dropped and the versions come from the last bracketed group, so "Foo
  // (Beta) (1.0 -> 2.0)" keeps "Foo (Beta)" as its name. The group is split at its first arrow: "1
  // -> 2 -> 3" gives "1" and "2 -> 3". Without an arrow the available version stays empty, and a
  // line without brackets is skipped. The expected text needs the ~ delimiter because (Beta)"
  // would end a plain raw string.
  EXPECT_EQ(apps_json(parse_mas_outdated("497799835 Xcode (15.0 -> 15.1)\n"
                                         "123 Foo (Beta) (1.0 -> 2.0)\n"
                                         "123 Foo (1.0)\n"
                                         "123 App (1.0 -> 2.0))\r\n"
                                         "  409183694   Pages   (13.0 -> 14.0)  \n"
                                         "Solo (1 -> 2 -> 3)\n"
                                         "\n"
                                         "no version here\n"
                                         "Warning: (x)\n")),
            R"~([{"name":"Xcode","installed":"15.0","available":"15.1","source":"appstore"},)~"
            R"~({"name":"Foo (Beta)","installed":"1.0","available":"2.0","source":"appstore"},)~"
            R"~({"name":"Foo","installed":"1.0","available":"","source":"appstore"},)~"
            R"~({"name":"App","installed":"1.0","available":"2.0","source":"appstore"},)~"
            R"~({"name":"Pages","installed":"13.0","available":"14.0","source":"appstore"},)~"
            R"~({"name":"Solo","installed":"1","available":"2 -> 3","source":"appstore"},)~"
            R"~({"name":"Warning:","installed":"x","available":"","source":"appstore"}])~");
  EXPECT_EQ(apps_json(parse_mas_outdated("")), "[]");
}

// The command on a Mac whose Homebrew is in one of its two folders.
class UpdatesCommand : public ::testing::Test {
 protected:
  UpdatesCommand() {
    // Only the mapping is set up here; a tool is absent until a test writes its script.
    env_.tool_paths = {{"/opt/homebrew/bin/brew", dir_ / "opt/brew"},
                       {"/usr/local/bin/brew", dir_ / "local/brew"},
                       {"/opt/homebrew/bin/mas", dir_ / "opt/mas"},
                       {"/usr/local/bin/mas", dir_ / "local/mas"}};
    // Keeps the test with a hanging tool short.
    env_.update_limit_secs = 1;
  }
  std::string updates() { return to_json(read_software_updates(env_)); }

  testing::TempDir dir_;
  testing::FakeTools tools_;
  InspectEnv env_;
};

TEST_F(UpdatesCommand, HomebrewFromEitherFolderWithAutoUpdateOff) {
  // The report comes only when the child is told not to update Homebrew first.
  dir_.write_script("local/brew",
                    R"([ "$HOMEBREW_NO_AUTO_UPDATE" = 1 ] && [ "$*" = "outdated --json=v2" ] && )"
                    R"(echo '{"formulae":[{}],"casks":[]}')");
  dir_.write_script("local/mas", "echo '1 Numbers (13.0 -> 14.0)'");
  // The formulae count comes out as cli_packages. No answer was set for softwareupdate yet, so it
  // is missing from the sources, although os_updates is still written as an empty list.
  EXPECT_EQ(updates(),
            R"({"os_updates":[],"apps":[{"name":"Numbers","installed":"13.0","available":"14.0",)"
            R"("source":"appstore"}],"cli_packages":1,"sources":["brew","appstore"]})");

  // The first folder wins; an App Store tool that prints nothing still answered.
  dir_.write_script("opt/brew", "echo '{\"formulae\":[],\"casks\":[]}'");
  // The scripts under local/ are still in place: had they run, Numbers and a package count of 1
  // would appear again.
  dir_.write_script("opt/mas", "exit 0");
  tools_.answer("softwareupdate", {"-l"}, "No new software available.\n");
  EXPECT_EQ(updates(), R"({"os_updates":[],"apps":[],"cli_packages":0,)"
                       R"("sources":["softwareupdate","brew","appstore"]})");
}

TEST_F(UpdatesCommand, ASystemUpdateToolPastItsLimitIsLeftOut) {
  tools_.hang("softwareupdate", {"-l"});
  dir_.write_script("opt/brew", "echo '{\"formulae\":[],\"casks\":[]}'");
  const auto start = steady_clock::now();
  EXPECT_EQ(updates(), R"({"os_updates":[],"apps":[],"cli_packages":0,"sources":["brew"]})");
  // Far above the limit of one second, to leave room for a slow machine.
  EXPECT_LT(steady_clock::now() - start, seconds(20));
}

TEST_F(UpdatesCommand, AGrandchildHoldingHomebrewsOutputOpenCannotHoldTheCall) {
  const auto pid_file = dir_ / "grandchild";
  // The background sleep inherits the script's standard output, so the pipe does not reach its end
  // when the script exits. The report was written before that and must still be counted.
  dir_.write_script("opt/brew",
                    "echo '{\"formulae\":[1,2],\"casks\":[]}'; /bin/sleep 30 & echo $! > '" +
                        pid_file + "'; exit 0");
  const auto start = steady_clock::now();
  EXPECT_EQ(updates(), R"({"os_updates":[],"apps":[],"cli_packages":2,"sources":["brew"]})");
  // Must stay below the 30 seconds of the sleep, or a read that waits for the end of the output
  // would pass too.
  EXPECT_LT(steady_clock::now() - start, seconds(20));
}

}  // namespace
}  // namespace pralix
