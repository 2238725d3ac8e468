// The fixture Macs' inspection commands over HTTP through the test host, whose PATH holds the
// fake tools alone and which reads the fixture's inspection-settings file: byte for byte the
// answers that the dispatcher gives, which the fixture Mac tests pin in the answer files.

#include <gtest/gtest.h>

#include "support/fixture_mac.h"
#include "support/temp_dir.h"
#include "support/test_host_process.h"

namespace pralix {
namespace {

using testing::FixtureMac;
using testing::MacModel;

constexpr const char* kInspectionCommands[] = {
    "this_ids",        "full_serial",      "cpuz_info",     "fan_speeds",       "gpu_sample",
    "win_extra",       "battery_sample",   "startup_items", "list_apps",        "device_info",
    "security_checks", "hardware_details", "deep_info",     "software_updates",
};

void expect_host_answers_as_dispatcher(const FixtureMac& mac) {
  testing::TempDir home;
  testing::TestHostProcess host(home.path().string(),
                                {"--inspection", mac.settings_file().string()});
  for (const char* command : kInspectionCommands) {
    const auto answer = host.call(command);
    EXPECT_EQ(answer.status, 200) << command << ": " << answer.body;
    EXPECT_EQ(answer.body, mac.call(command)) << command;
  }
  EXPECT_EQ(host.stop(), 0);
}

TEST(HostInspection, TheFixtureMacsAnswerTheirRecords) {
  for (const MacModel model : {MacModel::AppleSilicon, MacModel::Intel}) {
    FixtureMac mac(model);
    mac.install();
    expect_host_answers_as_dispatcher(mac);
  }
}

TEST(HostInspection, WithNoToolsEveryCommandAnswersItsEmptyForm) {
  expect_host_answers_as_dispatcher(FixtureMac(MacModel::AppleSilicon));
}

}  // namespace
}  // namespace pralix
