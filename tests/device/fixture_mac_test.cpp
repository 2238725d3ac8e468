// The fixture Mac's inspection commands, called through the dispatcher, with its fake tools and
// with none at all.

#include "support/fixture_mac.h"

#include <gtest/gtest.h>

#include "device/inspect_settings.h"
#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/fake_tools.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

class FixtureMac : public ::testing::Test {
 protected:
  void expect_answers(const std::vector<testing::ExpectedAnswer>& expected) {
    AppState state;
    state.inspect = load_inspect_settings(dir_.write("inspect.json", testing::kFixtureMacSettings));
    const CommandTable table = build_command_table(state);
    for (const auto& [command, json] : expected) {
      EXPECT_EQ(testing::call_command(table, command), json) << command;
    }
  }

  testing::TempDir dir_;
  testing::FakeTools tools_;
};

TEST_F(FixtureMac, EveryCommandAnswersItsRecord) {
  testing::install_fixture_mac(tools_);
  expect_answers(testing::fixture_mac_answers());
}

TEST_F(FixtureMac, WithNoToolsEveryCommandAnswersItsEmptyForm) {
  expect_answers(testing::fixture_mac_answers_without_tools());
}

}  // namespace
}  // namespace pralix
