/*
 * Checks which of the system's disks are offered as volumes, how they are written as JSON and how
 * one is looked up by its mount path. The disks come from made-up readings, passed straight to
 * usb_volumes_of or placed behind the system facts that find_volume and the usb_list command read.
 * The last test uses the real machine and so checks only what holds on any of them.
 */
#include "usb/usb_volume.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"

namespace pralix {
namespace {

using platform::DiskReading;

// A quarter of the total is available. free_bytes and removable keep their defaults, so a test
// sets them itself where they matter.
DiskReading disk(std::string mount, std::uint64_t total, std::string name = "DISK") {
  return {.name = std::move(name),
          .mount = std::move(mount),
          .file_system = "msdos",
          .total_bytes = total,
          .available_bytes = total / 4};
}

TEST(UsbVolumes, OnlyVolumesUnderVolumesThatAreNoRecoveryAndHaveASize) {
  // The near misses count most here: "/VolumesX/STICK" shares only the beginning of the text,
  // "/Volumes" is the folder itself, and every name that begins with Recovery is left out.
  const std::vector<DiskReading> disks = {
      disk("/", 500'000'000'000),
      disk("/System/Volumes/Data", 500'000'000'000),
      disk("/Volumes/Recovery", 1'000'000'000),
      disk("/Volumes/Recovery 2", 1'000'000'000),
      disk("/Volumes/RecoveryHD", 1'000'000'000),
      disk("/Volumes/EMPTY", 0),
      disk("/VolumesX/STICK", 8'000'000'000),
      disk("/Volumes", 8'000'000'000),
      disk("/Volumes/STICK", 8'000'000'000, "STICK"),
      disk("/Volumes/STICK", 16'000'000'000, "SECOND"),  // the first of a mount path wins
      disk("/Volumes/Backup HD", 2'000'000'000'000),     // internal ones are listed too
  };
  std::vector<std::string> mounts;
  for (const auto& v : usb_volumes_of(disks)) mounts.push_back(v.mount);
  // The volumes keep the order of the readings, and the second STICK is dropped, not merged.
  EXPECT_EQ(mounts, (std::vector<std::string>{"/Volumes/STICK", "/Volumes/Backup HD"}));
  EXPECT_EQ(usb_volumes_of(disks).front().name, "STICK");
}

TEST(UsbVolumes, AreWrittenInFieldOrderWithValidText) {
  // The byte FF cannot occur in UTF-8. It is written as the replacement character, the bytes EF BF
  // BD, so that the JSON stays valid text.
  DiskReading stick = disk("/Volumes/ST\xff", 8'000'000'000, "ST\xff");
  stick.available_bytes = 7'500'000'000;
  stick.removable = true;
  EXPECT_EQ(to_json(usb_volumes_of({stick})),
            "[{\"mount\":\"/Volumes/ST\xEF\xBF\xBD\",\"name\":\"ST\xEF\xBF\xBD\",\"fs\":\"msdos\","
            "\"total_bytes\":8000000000,\"free_bytes\":7500000000,\"fs_free_bytes\":null,"
            "\"removable\":true}]");
  // A file system that holds a part back for its owner gives all its free space beside.
  stick.free_bytes = 7'900'000'000;
  EXPECT_EQ(usb_volumes_of({stick}).front().fs_free_bytes, 7'900'000'000u);
}

TEST(FindVolume, MatchesTheMountPathExactly) {
  InspectEnv env;
  env.system = fixed_system_facts({.disks = {disk("/Volumes/STICK", 8'000'000'000)}});
  struct Case {
    const char* mount;
    bool found;
  };
  // The path is not tidied up before the comparison: a slash at the end, other letter case, a
  // leading space or a ".." each make it a different path.
  for (const Case c :
       {Case{"/Volumes/STICK", true}, Case{"/Volumes/STICK/", false}, Case{"/volumes/stick", false},
        Case{" /Volumes/STICK", false}, Case{"/Volumes/STICK/..", false}, Case{"/", false}}) {
    EXPECT_EQ(find_volume(env, c.mount).has_value(), c.found) << c.mount;
  }
}

TEST(UsbListCommand, AnswersTheVolumesOfTheSystemReader) {
  AppState state;
  state.inspect.system = fixed_system_facts(
      {.disks = {disk("/", 500'000'000'000), disk("/Volumes/STICK", 8'000'000'000, "STICK")}});
  const auto answer =
      nlohmann::json::parse(testing::call_command(build_command_table(state), "usb_list"));
  ASSERT_EQ(answer.size(), 1u) << answer;
  EXPECT_EQ(answer[0]["mount"], "/Volumes/STICK");
}

TEST(UsbListCommand, OnThisMachineListsNothingOutsideVolumes) {
  AppState state;
  const auto answer =
      nlohmann::json::parse(testing::call_command(build_command_table(state), "usb_list"));
  ASSERT_TRUE(answer.is_array()) << answer;
  // A machine with no such volume answers an empty list, which passes as well.
  for (const auto& volume : answer) {
    EXPECT_TRUE(volume["mount"].get<std::string>().starts_with("/Volumes/")) << volume;
  }
}

}  // namespace
}  // namespace pralix
