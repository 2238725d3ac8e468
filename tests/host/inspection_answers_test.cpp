// The fixture Mac's inspection commands over HTTP through the test host, whose PATH holds the
// fake tools alone and which reads the fixture's inspection-settings file: the same answers, byte
// for byte, as through the dispatcher.

#include <gtest/gtest.h>

#include "support/fake_tools.h"
#include "support/fixture_mac.h"
#include "support/temp_dir.h"
#include "support/test_host_process.h"

namespace pralix {
namespace {

void expect_answers_over_http(const std::vector<testing::ExpectedAnswer>& expected,
                              const testing::TempDir& dir) {
  const std::string settings = dir.write("inspect.json", testing::kFixtureMacSettings).string();
  testing::TestHostProcess host(dir.path().string(), {"--inspection", settings});
  for (const auto& [command, json] : expected) {
    const auto answer = host.call(command);
    EXPECT_EQ(answer.status, 200) << command << ": " << answer.body;
    EXPECT_EQ(answer.body, json) << command;
  }
  EXPECT_EQ(host.stop(), 0);
}

TEST(HostInspection, TheFixtureMacAnswersItsRecords) {
  testing::TempDir dir;
  testing::FakeTools tools;
  testing::install_fixture_mac(tools);
  expect_answers_over_http(testing::fixture_mac_answers(), dir);
}

TEST(HostInspection, WithNoToolsEveryCommandAnswersItsEmptyForm) {
  testing::TempDir dir;
  testing::FakeTools tools;
  expect_answers_over_http(testing::fixture_mac_answers_without_tools(), dir);
}

}  // namespace
}  // namespace pralix
