/*
 * Checks how a JSON settings file becomes an InspectEnv: each member replaces one part, and a
 * member left out keeps the shipped part, except where that would reach this machine's own adb,
 * iOS device daemon, cameras or sound devices. Those read as absent until the settings place them.
 * Tests of values build the environment from parsed JSON directly, while the test of malformed
 * files goes through load_inspect_settings and a real file. The shipped environment,
 * mac_inspect_env(), serves as the contrast.
 */
#include "inspect/inspect_settings.h"

#include <gtest/gtest.h>

#include "inspect/management_hosts.h"
#include "platform/media_devices.h"
#include "support/temp_dir.h"
#include "util/strings.h"

namespace pralix {
namespace {

using nlohmann::json;

TEST(InspectSettings, EachMemberReplacesItsPart) {
  // The members differ from the shipped values, for example 2 seconds against 60 for the update
  // limit, so a member that was ignored would show.
  const InspectEnv env = inspect_env_from_settings(json::parse(R"({
    "tool_paths": {"/opt/homebrew/bin/brew": "/tmp/fake/brew"},
    "file_roots": {"/Library": "/tmp/root/Library"},
    "system": {"processor_brands": ["Apple M1"], "physical_cores": 1,
               "disks": [{"name": "Macintosh HD", "mount": "/", "total_bytes": 5,
                          "kind": "hdd", "removable": true},
                         {"name": "data", "mount": "/data", "free_bytes": 4}],
               "os": {"kernel_name": "Darwin", "long_version": null, "version": "11.7"}},
    "now_ms": 1718000000123,
    "boot_time_secs": null,
    "management_hosts": ["gdmf.apple.com"],
    "update_limit_secs": 2,
    "home": "/Users/pralix",
    "usbmuxd_socket": "/tmp/standin/usbmuxd.sock",
    "ios_devices_limit_ms": 300,
    "ios_peek_limit_ms": 40
  })"));
  EXPECT_EQ(env.tool("/opt/homebrew/bin/brew"), "/tmp/fake/brew");
  EXPECT_EQ(env.file("/Library/Preferences"), "/tmp/root/Library/Preferences");
  EXPECT_EQ(env.system->processor_brands(), std::vector<std::string>{"Apple M1"});
  // Once "system" is given, a fact it leaves out is not filled in from this machine: the memory
  // reads as 0 bytes.
  EXPECT_EQ(env.system->memory().total_bytes, 0u);
  const auto disks = env.system->disks();
  EXPECT_EQ(env.system->physical_cores(), 1u);
  ASSERT_EQ(disks.size(), 2u);
  EXPECT_EQ(disks[0].kind, platform::DiskKind::Hdd);
  EXPECT_TRUE(disks[0].removable);
  // The two sizes treat absence differently: available_bytes falls back to 0, while free_bytes
  // stays without a value, so a reader can tell "not known" from "full".
  EXPECT_EQ(disks[0].available_bytes, 0u);
  EXPECT_EQ(disks[0].free_bytes, std::nullopt);
  EXPECT_EQ(disks[1].free_bytes, 4u);
  // An empty "system" object is still a given one, so the core count is unknown and not this
  // machine's.
  EXPECT_EQ(inspect_env_from_settings(json::object({{"system", json::object()}}))
                .system->physical_cores(),
            std::nullopt);
  EXPECT_EQ(env.system->os().long_version, std::nullopt);
  EXPECT_EQ(env.system->os().version, "11.7");
  // The clock is compared in milliseconds since the epoch, so the last three digits, 123, must
  // survive the conversion into a time point.
  EXPECT_EQ(
      std::chrono::duration_cast<std::chrono::milliseconds>(env.now().time_since_epoch()).count(),
      1718000000123);
  // A null boot time is an answer of its own: the reader is replaced by one that knows no boot
  // time.
  EXPECT_EQ(env.boot_time_secs(), std::nullopt);
  EXPECT_EQ(env.management_hosts, std::vector<std::string>{"gdmf.apple.com"});
  EXPECT_EQ(env.update_limit_secs, 2u);
  EXPECT_EQ(env.home, "/Users/pralix");
  EXPECT_EQ(env.usbmuxd_socket, "/tmp/standin/usbmuxd.sock");
  EXPECT_EQ(env.ios_devices_limit, std::chrono::milliseconds(300));
  EXPECT_EQ(env.ios_peek_limit, std::chrono::milliseconds(40));
  // Null takes the home folder away, whereas leaving "home" out keeps the shipped one, as the next
  // test checks.
  EXPECT_EQ(inspect_env_from_settings(json{{"home", nullptr}}).home, std::nullopt);

  const InspectEnv booted = inspect_env_from_settings(json{{"boot_time_secs", 1717900000}});
  EXPECT_EQ(booted.boot_time_secs(), 1717900000);
}

TEST(InspectSettings, LeftOutMembersKeepTheShippedParts) {
  const InspectEnv env = inspect_env_from_settings(json::object());
  EXPECT_TRUE(env.tool_paths.empty());
  EXPECT_EQ(env.file("/Library/Preferences"), "/Library/Preferences");
  EXPECT_FALSE(env.system->processor_brands().empty());  // this machine's reader
  const auto now = std::chrono::system_clock::now();
  // Two readings of a running clock are never sure to be equal, so a minute's distance is allowed;
  // a fixed time from a settings file would lie far outside it.
  EXPECT_LT(std::chrono::abs(env.now() - now), std::chrono::minutes(1));
  EXPECT_EQ(env.management_hosts, management_hosts_setting());
  EXPECT_EQ(env.update_limit_secs, 60u);
  EXPECT_EQ(env.home, mac_inspect_env().home);
  // The shipped program's daemon, but never the system's from a settings file.
  EXPECT_EQ(mac_inspect_env().usbmuxd_socket, "/var/run/usbmuxd");
  // The empty path stands for no daemon, so a test host started without settings cannot list the
  // devices plugged into this machine.
  EXPECT_EQ(env.usbmuxd_socket, "");
  EXPECT_EQ(env.ios_devices_limit, std::chrono::seconds(15));
  EXPECT_EQ(env.ios_peek_limit, std::chrono::seconds(2));
}

// The bridge lookup sees no variable of this process and no installed tool unless the settings
// give them, so a settings file never leads to this machine's adb.
TEST(InspectSettings, TheAdbLookupSeesOnlyWhatTheSettingsGive) {
  const InspectEnv bare = inspect_env_from_settings(json::object());
  EXPECT_TRUE(bare.adb_variables.empty());
  // Other paths without a root come back unchanged, but these fixed ones come back empty, which
  // keeps an adb installed on this machine out of the lookup.
  for (const std::string_view fixed : kAdbInstallPaths) EXPECT_EQ(bare.file(fixed), "") << fixed;
  EXPECT_EQ(bare.adb_list_limit_secs, 10u);
  EXPECT_EQ(bare.adb_query_limit_secs, 30u);
  EXPECT_EQ(bare.adb_server_port, std::nullopt);
  EXPECT_EQ(bare.adb_server_limit, std::chrono::seconds(10));

  const InspectEnv given = inspect_env_from_settings(json::parse(R"({
    "adb_environment": {"HOME": "/Users/pralix", "PATH": ""},
    "file_roots": {"/usr/local": "/tmp/local"},
    "adb_server_port": 41234,
    "adb_list_limit_secs": 1,
    "adb_query_limit_secs": 2,
    "adb_server_limit_ms": 250
  })"));
  EXPECT_EQ(given.adb_server_port, 41234);
  // PATH is given as an empty text and must be kept as such, because a variable that is set but
  // empty is not the same as a missing one.
  EXPECT_EQ(given.adb_variables,
            (decltype(given.adb_variables){{"HOME", "/Users/pralix"}, {"PATH", ""}}));
  // A root opens only what lies below it: /usr/local/bin/adb now leads to /tmp/local/bin/adb,
  // while the Homebrew path, which no root covers, stays empty.
  EXPECT_EQ(given.file("/usr/local/bin/adb"), "/tmp/local/bin/adb");
  EXPECT_EQ(given.file("/opt/homebrew/bin/adb"), "");
  EXPECT_EQ(given.adb_list_limit_secs, 1u);
  EXPECT_EQ(given.adb_query_limit_secs, 2u);
  EXPECT_EQ(given.adb_server_limit, std::chrono::milliseconds(250));

  // The shipped program reads its own environment.
  EXPECT_EQ(mac_inspect_env().adb_variables.count("PATH"), getenv("PATH") ? 1u : 0u);
}

// Cameras and sound devices are read only from folders that the settings place.
TEST(InspectSettings, TheDeviceFoldersAreMissingUnlessPlaced) {
  const InspectEnv bare = inspect_env_from_settings(json::object());
  // Without this check an empty list of folders would let the loop below pass without testing
  // anything.
  ASSERT_FALSE(platform::media_device_folders().empty());
  for (const std::string_view folder : platform::media_device_folders()) {
    EXPECT_EQ(bare.file(folder), "") << folder;
  }
  // A root may be a parent of the device folder: placing /sys is enough to place
  // /sys/class/video4linux below it.
  const InspectEnv placed = inspect_env_from_settings(
      json::parse(R"({"file_roots": {"/proc/asound": "/tmp/sound", "/sys": "/tmp/sys"}})"));
  EXPECT_EQ(placed.file("/proc/asound"), "/tmp/sound");
  EXPECT_EQ(placed.file("/sys/class/video4linux"), "/tmp/sys/class/video4linux");
  EXPECT_EQ(mac_inspect_env().file("/proc/asound"), "/proc/asound");
}

TEST(InspectSettings, TheBuildsManagementHostsAreLowerCaseNames) {
  const auto hosts = management_hosts_setting();
  // The loop below proves nothing for an empty list, so the build must name at least one host.
  EXPECT_FALSE(hosts.empty());
  for (const auto& host : hosts) {
    // Comparing a name with its own lower-case form fails on any ASCII capital.
    EXPECT_EQ(host, ascii_lower(host));
    EXPECT_TRUE(host.ends_with(".apple.com")) << host;
  }
  // Spaces around a name are trimmed and empty entries dropped: the text has four parts between
  // its commas, and only two of them are names.
  EXPECT_EQ(split_host_list(" a.example.com,,b.example.com , "),
            (std::vector<std::string>{"a.example.com", "b.example.com"}));
  EXPECT_TRUE(split_host_list("").empty());
}

TEST(InspectSettings, MalformedFilesAreRefused) {
  testing::TempDir dir;
  // One bad value is enough to refuse the whole file, whether its type is wrong, its number is
  // negative or fractional where a whole count is needed, or its port lies outside 1 to 65535. A
  // settings file is thus never applied in part.
  const char* malformed[] = {
      "[]",
      R"({"tool_paths": ["brew"]})",
      R"({"system": {"disks": [{"kind": "flash"}]}})",
      R"({"now_ms": "soon"})",
      R"({"management_hosts": "iprofiles.apple.com"})",
      R"({"update_limit_secs": -1})",
      R"({"adb_environment": {"PATH": 7}})",
      R"({"adb_query_limit_secs": 2.5})",
      R"({"ios_devices_limit_ms": -1})",
      R"({"ios_peek_limit_ms": "soon"})",
      R"({"adb_server_limit_ms": -5})",
      R"({"adb_server_port": 0})",
      R"({"adb_server_port": 65536})",
      R"({"adb_server_port": "5037"})",
      "{not json",
  };
  for (const char* text : malformed) {
    // The error must be a std::runtime_error even for text that is no JSON. The JSON library's own
    // exceptions do not derive from that type, so one that escaped the loader unconverted would
    // fail here.
    EXPECT_THROW(load_inspect_settings(dir.write("settings.json", text)), std::runtime_error)
        << text;
  }
  // A missing file is an error too and does not count as empty settings.
  EXPECT_THROW(load_inspect_settings(dir.path() / "missing.json"), std::runtime_error);
}

}  // namespace
}  // namespace pralix
