/*
 * Exercises the speed measurement of a volume, first by calling measure_usb_speed on fake volumes
 * and then through the usb_speed command. A refusal is an ordinary result whose two speeds are
 * null and whose error holds a short code, and the command answers with that same JSON. A missing
 * mount, or one that is no text, is answered with an error sentence instead.
 */
#include "usb/usb_speed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "lib/app_commands.h"
#include "support/fake_volumes.h"
#include "support/recording_reply.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(MeasureUsbSpeed, RefusesVolumesItCannotMeasure) {
  testing::FakeVolumes volumes;
  volumes.add("STICK", 8'000'000'000);
  // One byte short of the minimum is refused, while the next test measures a volume with exactly
  // kUsbSpeedMinFree: the bound itself is enough.
  volumes.add("FULL", kUsbSpeedMinFree - 1);
  volumes.add("GONE", 8'000'000'000);
  fs::remove(volumes.folder("GONE"));  // listed, but nothing can be written there
  const InspectEnv env = volumes.env();

  struct Case {
    const char* mount;
    const char* error;
  };
  // The trailing slash alone makes the first mount differ from the listed path, so it gets the
  // same answer as a volume that is not listed.
  for (const Case c :
       {Case{"/Volumes/STICK/", "not_external"}, Case{"/Volumes/OTHER", "not_external"},
        Case{"/Volumes/FULL", "no_space"}, Case{"/Volumes/GONE", "io"}}) {
    EXPECT_EQ(to_json(measure_usb_speed(env, c.mount)),
              std::string("{\"write_mbs\":null,\"read_mbs\":null,\"error\":\"") + c.error + "\"}")
        << c.mount;
  }
}

TEST(MeasureUsbSpeed, MeasuresAVolumeWithJustEnoughSpaceAndLeavesNoFile) {
  testing::FakeVolumes volumes;
  const fs::path stick = volumes.add("STICK", kUsbSpeedMinFree);
  testing::write_file(stick / "photo.jpg", "mine");

  const UsbSpeedResult result = measure_usb_speed(volumes.env(), "/Volumes/STICK");
  ASSERT_TRUE(result.write_mbs && result.read_mbs) << to_json(result);
  EXPECT_EQ(result.error, std::nullopt);
  // A speed that equals its own rounding is a whole number.
  EXPECT_EQ(*result.write_mbs, std::round(*result.write_mbs));
  EXPECT_GT(*result.read_mbs, 0);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(stick)) left.push_back(entry.path().filename());
  // Comparing the whole listing shows both that the measurement removed its file and that the
  // user's file stayed.
  EXPECT_EQ(left, std::vector<std::string>{"photo.jpg"});
}

TEST(UsbSpeedCommand, NeedsAMountText) {
  AppState state;
  struct Case {
    json args;
    std::string answer;
  };
  const Case cases[] = {
      {json::object(),
       "invalid args `mount` for command `usb_speed`: command usb_speed missing required key "
       "mount"},
      {{{"mount", 5}},
       "invalid args `mount` for command `usb_speed`: invalid type: integer `5`, expected a "
       "string"},
      {{{"mount", "/Volumes/NONE"}},
       R"({"write_mbs":null,"read_mbs":null,"error":"not_external"})"},
  };
  const CommandTable table = build_command_table(state);
  for (const Case& c : cases) {
    auto [call, reply] = testing::make_call("usb_speed", c.args);
    ASSERT_TRUE(dispatch_command(table, call));
    const auto answer = reply->wait();
    ASSERT_TRUE(answer) << c.args;
    EXPECT_EQ(answer->text, c.answer) << c.args;
  }
}

}  // namespace
}  // namespace pralix
