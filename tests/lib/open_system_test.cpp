/*
 * Checks open_system in two steps: open_system_target maps a keyword and a home folder to a
 * target, and the command then hands that target to an opener program. The second test swaps in
 * FakeOpener, which records its arguments and exits with a chosen status.
 */
#include "lib/open_system.h"

#include <gtest/gtest.h>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/fake_opener.h"
#include "support/scoped_env.h"

namespace pralix {
namespace {

using testing::FakeOpener;
using testing::ScopedEnv;
using Runs = std::vector<std::vector<std::string>>;

TEST(OpenSystem, KeywordsNameTheirTargets) {
  struct Case {
    std::string_view keyword;
    std::optional<std::string> home;
    std::optional<std::string> target;
  };
  // Only trash depends on the home folder, and a trailing slash there is not doubled. Keywords
  // match exactly, so other capitals or a trailing space name nothing.
  const Case cases[] = {
      {"apps", "/home/u", "/Applications"},
      {"trash", "/home/u", "/home/u/.Trash"},
      {"trash", "/home/u/", "/home/u/.Trash"},
      {"trash", std::nullopt, std::nullopt},
      {"storage", "/home/u", "x-apple.systempreferences:com.apple.settings.Storage"},
      {"startup", "/home/u", "x-apple.systempreferences:com.apple.LoginItems-Settings.extension"},
      {"appleid", "/home/u",
       "x-apple.systempreferences:com.apple.systempreferences.AppleIDSettings"},
      {"devicemgmt", "/home/u", "x-apple.systempreferences:com.apple.Profiles-Settings.extension"},
      {"Trash", "/home/u", std::nullopt},
      {"settings", "/home/u", std::nullopt},
      {"apps ", "/home/u", std::nullopt},
      {"", "/home/u", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(open_system_target(c.keyword, c.home), c.target) << c.keyword;
  }
}

TEST(OpenSystem, RunsTheOpenerOnlyForATargetWithAHandler) {
  struct Case {
    std::string target;
    std::optional<std::string> home;
    int opener_status;
    Runs runs;
    std::string answer;
  };
  // An empty Runs means the opener was never started. Status 1 still records a run but answers
  // "false", and an empty HOME counts as no home.
  const Case cases[] = {
      {"apps", "/home/u", 0, {{"/Applications"}}, "true"},
      {"apps", "/home/u", 1, {{"/Applications"}}, "false"},
      {"trash", "/home/u", 0, {{"/home/u/.Trash"}}, "true"},
      {"trash", "", 0, {}, "false"},
      {"trash", std::nullopt, 0, {}, "false"},
      {"storage", "/home/u", 0, {}, "false"},  // settings panes have no handler here
      {"devicemgmt", "/home/u", 0, {}, "false"},
      {"Trash", "/home/u", 0, {}, "false"},
      {"settings", "/home/u", 0, {}, "false"},
  };
  for (const auto& c : cases) {
    // HOME is set before the command runs and put back at the end of each round, so one case
    // cannot leak into the next.
    ScopedEnv home("HOME", c.home);
    FakeOpener fake(c.opener_status);
    AppState state{.opener = Opener(fake.program())};
    const auto answer =
        testing::call_inline(build_command_table(state), "open_system", {{"target", c.target}});
    // Failure is told by the text "false"; the call itself still resolves, even for an unknown
    // keyword.
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.text, c.answer) << c.target;
    EXPECT_EQ(fake.runs(), c.runs) << c.target;
  }
}

}  // namespace
}  // namespace pralix
