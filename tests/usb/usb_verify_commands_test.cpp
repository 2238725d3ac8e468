/*
 * Drives the usb_verify_start, usb_verify_status and usb_verify_cancel commands through the
 * command table, with the answers taken inline on the calling thread. Start only launches the
 * test, so its progress has to be polled through status from the UsbVerifyState that the commands
 * share. Refused arguments give a failed answer with an error text, while a volume that cannot be
 * started on gives the plain answer false.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/fake_volumes.h"

namespace pralix {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

TEST(UsbVerifyCommands, StartPollAndCancelAnswerOnTheCallingThread) {
  testing::FakeVolumes volumes;
  // Of these 70 MiB the test keeps 64 MiB free, which leaves the 6 MiB expected as verified_bytes
  // below; a maxGb of 0 sets no cap.
  volumes.add("STICK", 70 * 1024 * 1024);
  AppState state;
  state.inspect = volumes.env();
  state.usb_verify = std::make_shared<UsbVerifyState>();
  const CommandTable table = build_command_table(state);

  const auto start =
      testing::call_inline(table, "usb_verify_start", {{"mount", "/Volumes/STICK"}, {"maxGb", 0}});
  ASSERT_TRUE(start.ok) << start.text;
  EXPECT_EQ(start.text, "true");

  json status;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  // If the deadline passes first, the loop ends with the last record and the check of the phase
  // fails, so a stuck test cannot hang the suite.
  do {
    const auto answer = testing::call_inline(table, "usb_verify_status", json::object());
    ASSERT_TRUE(answer.ok) << answer.text;
    // With exceptions off, bad text parses to a discarded value, which the is_object check then
    // reports along with the text.
    status = json::parse(answer.text, nullptr, false);
    ASSERT_TRUE(status.is_object()) << answer.text;
    std::this_thread::sleep_for(2ms);
  } while (status["running"] == true && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(status["phase"], "done") << status;
  EXPECT_EQ(status["verified_bytes"], 6 * 1024 * 1024) << status;

  // No test runs any more, yet cancel still sets the flag, and its unneeded argument does no harm.
  const auto cancel = testing::call_inline(table, "usb_verify_cancel", {{"mount", "ignored"}});
  EXPECT_TRUE(cancel.ok);
  EXPECT_EQ(cancel.text, "null");
  EXPECT_TRUE(state.usb_verify->cancelled());
}

TEST(UsbVerifyCommands, StatusKeepsItsFieldOrder) {
  AppState state;
  state.usb_verify = std::make_shared<UsbVerifyState>();
  const auto answer =
      testing::call_inline(build_command_table(state), "usb_verify_status", json::object());
  ASSERT_TRUE(answer.ok);
  std::vector<std::string> keys;
  // A plain json object would sort its keys by name and hide the order in which they were written.
  const auto status = nlohmann::ordered_json::parse(answer.text);
  for (const auto& [key, value] : status.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"running", "mount", "phase", "target_bytes",
                                            "written_bytes", "verified_bytes", "bad_bytes",
                                            "first_bad_at", "write_mbs", "read_mbs", "error"}));
}

TEST(UsbVerifyCommands, StartArgumentsAreCheckedInOrder) {
  AppState state;
  state.usb_verify = std::make_shared<UsbVerifyState>();
  const CommandTable table = build_command_table(state);
  struct Case {
    json args;
    std::string error;
  };
  const std::string frame = "invalid args `maxGb` for command `usb_verify_start`: ";
  // The empty object lacks both keys but is answered for mount alone, so mount is checked before
  // maxGb.
  const Case cases[] = {
      {json::object(),
       "invalid args `mount` for command `usb_verify_start`: command usb_verify_start missing "
       "required key mount"},
      {{{"mount", "/Volumes/STICK"}},
       frame + "command usb_verify_start missing required key maxGb"},
      {{{"mount", "/Volumes/STICK"}, {"maxGb", -1}},
       frame + "invalid value: integer `-1`, expected u64"},
      {{{"mount", "/Volumes/STICK"}, {"maxGb", 2.5}},
       frame + "invalid type: floating point `2.5`, expected u64"},
  };
  for (const Case& c : cases) {
    const auto answer = testing::call_inline(table, "usb_verify_start", c.args);
    EXPECT_FALSE(answer.ok) << c.args;
    EXPECT_EQ(answer.text, c.error);
  }
  const auto unlisted =
      testing::call_inline(table, "usb_verify_start", {{"mount", "/Volumes/STICK"}, {"maxGb", 0}});
  EXPECT_EQ(unlisted.text, "false");
  EXPECT_EQ(state.usb_verify->snapshot().phase, "") << "a refused start changed the record";
}

}  // namespace
}  // namespace pralix
