// Whole commands on the two fixture Macs and on a Mac with no tools, through the command table
// built from the inspection-settings file. The expected answers are the files of
// tests/fixtures/answers/, which the page's tests read as well; they were written by hand from the
// record rules, so a rewritten file is read against those rules before it is kept.

#include "support/fixture_mac.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/answer_files.h"

namespace pralix {
namespace {

using testing::FixtureMac;
using testing::MacModel;

// Each command's answer against the file "<folder>/<command>".
void expect_answers(const FixtureMac& mac, const std::string& folder,
                    std::initializer_list<const char*> commands) {
  for (const char* command : commands) EXPECT_ANSWER(folder + "/" + command, mac.call(command));
}

// The applications as `list_apps` answers them, each folder's own sorted by their text: within a
// folder the order is the listing's, which the file system decides; the folders keep theirs.
std::string apps_in_folder_order(const std::string& answer) {
  auto apps = testing::array_items(answer);
  const auto folder = [](const std::string& app) {
    return app.substr(0, app.find("Applications/"));
  };
  for (auto run = apps.begin(); run != apps.end();) {
    const auto end =
        std::find_if(run, apps.end(), [&](const auto& a) { return folder(a) != folder(*run); });
    std::sort(run, end);
    run = end;
  }
  std::string array = "[";
  for (const auto& app : apps) array += (array.size() > 1 ? "," : "") + app;
  return array + "]";
}

TEST(AppleSiliconMac, SummaryIdsProcessorAndBattery) {
  FixtureMac mac(MacModel::AppleSilicon);
  mac.install();
  // The summary carries the masked serial, the two id commands the whole one.
  expect_answers(mac, "mac_apple_silicon",
                 {"device_info", "this_ids", "full_serial", "cpuz_info", "battery_sample",
                  "gpu_sample", "win_extra"});
}

TEST(AppleSiliconMac, HardwareSecurityDeepDetailsAndUpdates) {
  FixtureMac mac(MacModel::AppleSilicon);
  mac.install();
  expect_answers(mac, "mac_apple_silicon",
                 {"hardware_details", "security_checks", "deep_info", "software_updates"});
}

TEST(AppleSiliconMac, StartupItemsAndApplications) {
  FixtureMac mac(MacModel::AppleSilicon);
  mac.install();
  expect_answers(mac, "mac_apple_silicon", {"startup_items"});
  EXPECT_ANSWER("mac_apple_silicon/list_apps", apps_in_folder_order(mac.call("list_apps")));
}

TEST(IntelMac, StartupItemsAndApplications) {
  FixtureMac mac(MacModel::Intel);
  mac.install();
  expect_answers(mac, "mac_intel", {"startup_items"});
  EXPECT_ANSWER("mac_intel/list_apps", apps_in_folder_order(mac.call("list_apps")));
}

// Offline: the system-update tool failed without listing anything, so it is no source of
// `software_updates`.
TEST(IntelMac, HardwareSecurityDeepDetailsAndUpdates) {
  FixtureMac mac(MacModel::Intel);
  mac.install();
  expect_answers(mac, "mac_intel",
                 {"hardware_details", "security_checks", "deep_info", "software_updates"});
}

// Only the system reader's facts remain in the hardware details; no device was ruled out, so every
// test is offered. A `defaults` that cannot start leaves automatic updates unknown, and a
// `launchctl` that cannot start leaves the management services out of the `mdm` detail.
TEST(MacWithoutTools, EveryCommandAnswersItsEmptyForm) {
  const FixtureMac mac(MacModel::AppleSilicon);
  expect_answers(mac, "mac_without_tools",
                 {"device_info", "this_ids", "full_serial", "cpuz_info", "battery_sample",
                  "gpu_sample", "win_extra", "hardware_details", "security_checks", "deep_info",
                  "software_updates", "startup_items", "list_apps"});
}

}  // namespace
}  // namespace pralix
