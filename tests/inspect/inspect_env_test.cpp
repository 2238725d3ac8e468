/*
 * Checks how an InspectEnv redirects what the inspections read: tools through tool_paths, Mac file
 * paths through file_roots, folders below the home folder, and the port at which an adb server is
 * looked for. The tests fill a fresh environment by hand and compare its answers with tables of
 * cases, so a new rule usually means a new row. The shipped environment is used only for its home
 * folder, under a HOME set for one pass of the loop.
 */
#include "inspect/inspect_env.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "support/fake_tools.h"
#include "support/scoped_env.h"

namespace pralix {
namespace {

TEST(InspectEnv, StandInsForProgramsAndFolders) {
  InspectEnv env;
  env.tool_paths = {{"/usr/libexec/ApplicationFirewall/socketfilterfw", "/tmp/t/fw"}};
  // Two roots overlap here: /Library/Logs/DiagnosticReports lies under both, and the longer one
  // decides, giving /tmp/logs/DiagnosticReports and not /tmp/root/Library/Logs/DiagnosticReports.
  env.file_roots = {{"/Library", "/tmp/root/Library"},
                    {"/Library/Logs", "/tmp/logs"},
                    {"/etc/hosts", "/tmp/hosts"}};
  EXPECT_EQ(env.tool("/usr/libexec/ApplicationFirewall/socketfilterfw"), "/tmp/t/fw");
  EXPECT_EQ(env.tool("system_profiler"), "system_profiler");

  struct Case {
    const char* mac_path;
    const char* read;
  };
  const Case cases[] = {
      {"/Library/Preferences/com.apple.mdm.prelogin.plist",
       "/tmp/root/Library/Preferences/com.apple.mdm.prelogin.plist"},
      {"/Library", "/tmp/root/Library"},
      {"/Library/Logs/DiagnosticReports", "/tmp/logs/DiagnosticReports"},  // the longest wins
      {"/LibraryX/a", "/LibraryX/a"},                                      // whole components only
      {"/etc/hosts", "/tmp/hosts"},
      {"/Applications", "/Applications"},
  };
  for (const auto& c : cases) EXPECT_EQ(env.file(c.mac_path), c.read) << c.mac_path;
}

TEST(InspectEnv, FoldersInTheHomeFolder) {
  struct Case {
    std::optional<std::string> home;
    std::optional<std::string> folder;
  };
  // A home counts only if it is absolute and names something below the root. "//." is the root
  // again once its empty and dot components are dropped, so it gives no folder, just as "/" does.
  const Case cases[] = {
      {"/Users/u", "/Users/u/Applications"},
      {"/Users/u/", "/Users/u/Applications"},
      {"/Users/\xff", "/Users/\xff/Applications"},  // any bytes
      {std::nullopt, std::nullopt},
      // Under the working folder, or the machine's own folders again.
      {"Users/u", std::nullopt},
      {"/", std::nullopt},
      {"//.", std::nullopt},
  };
  for (const auto& c : cases) {
    InspectEnv env;
    env.home = c.home;
    EXPECT_EQ(env.in_home("Applications"), c.folder) << c.home.value_or("(none)");
  }
}

TEST(InspectEnv, TheShippedHomeFolderIsHome) {
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {"/Users/u", "/Users/u"}, {"", std::nullopt}, {std::nullopt, std::nullopt}};
  // HOME is set before mac_inspect_env() is called, and an empty value must read like an unset
  // one: no home at all, not a path of no characters.
  for (const auto& [variable, home] : cases) {
    const testing::ScopedEnv set("HOME", variable);
    EXPECT_EQ(mac_inspect_env().home, home) << variable.value_or("(unset)");
  }
}

TEST(InspectEnv, RunsTheStandInProgram) {
  testing::FakeTools tools;
  tools.answer("fw", {"--getglobalstate"}, "Firewall is enabled. (State = 1)\n");
  InspectEnv env;
  env.tool_paths = {{"/usr/libexec/ApplicationFirewall/socketfilterfw", tools.path("fw")}};
  EXPECT_EQ(env.run_tool("/usr/libexec/ApplicationFirewall/socketfilterfw", {"--getglobalstate"}),
            "Firewall is enabled. (State = 1)\n");
  EXPECT_EQ(env.run_tool("socketfilterfw", {"--getglobalstate"}), std::nullopt);
}

// The server's port as the tool itself would find it; none where only the tool knows.
TEST(InspectEnv, TheBridgeServersPortIsTheOneTheToolUses) {
  struct Case {
    std::map<std::string, std::string> variables;
    std::optional<std::uint16_t> port;
  };
  // Without variables the port is 5037, and a given port must be a whole number from 1 to 65535.
  // Once a variable names the server's socket or address, there is no port, even beside a valid
  // ANDROID_ADB_SERVER_PORT.
  const Case cases[] = {
      {{}, 5037},
      {{{"ANDROID_ADB_SERVER_PORT", "41234"}}, 41234},
      {{{"ANDROID_ADB_SERVER_PORT", "65535"}}, 65535},
      {{{"ANDROID_ADB_SERVER_PORT", "0"}}, std::nullopt},
      {{{"ANDROID_ADB_SERVER_PORT", "65536"}}, std::nullopt},
      {{{"ANDROID_ADB_SERVER_PORT", ""}}, std::nullopt},
      {{{"ANDROID_ADB_SERVER_PORT", "50 37"}}, std::nullopt},
      {{{"ADB_SERVER_SOCKET", "tcp:192.168.1.5:5037"}}, std::nullopt},
      {{{"ANDROID_ADB_SERVER_ADDRESS", "10.0.0.2"}, {"ANDROID_ADB_SERVER_PORT", "5037"}},
       std::nullopt},
  };
  for (const Case& c : cases) {
    // The variables come through a function, so the cases leave this process's environment alone.
    // Unset and empty must stay apart: an unset port gives 5037, an empty one gives none.
    const auto port = adb_server_port([&](const char* name) -> std::optional<std::string> {
      const auto it = c.variables.find(name);
      return it == c.variables.end() ? std::nullopt : std::optional(it->second);
    });
    EXPECT_EQ(port, c.port) << ::testing::PrintToString(c.variables);
  }
}

}  // namespace
}  // namespace pralix
