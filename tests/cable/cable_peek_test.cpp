#include "cable/cable_peek.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "devicelink/link_test_support.h"
#include "inspect/inspect_settings.h"
#include "support/adb_server_standin.h"
#include "support/fake_adb.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

using nlohmann::json;

// Each call has its own watch, so nothing the watch learns passes from one poll to the next. A
// test that depends on that memory makes a watch itself.
json peek(const InspectEnv& env) {
  AdbServerWatch watch;
  return peek_cable_devices(env, watch);
}

// Flattens each entry to one string, so that a failed comparison shows serial, name and headset
// mark together.
std::vector<std::string> described(const std::vector<CableAdbEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.serial + "|" + e.name + (e.headset ? "|vr" : ""));
  return out;
}

// The first word that begins with "model:" gives the name, with underscores turned into blanks, so
// A1 is "Pixel 8" and ZY22 has an empty name. The headset test minds case: "Quest_3S" gets "Meta"
// in front and the mark, "quest_pro" neither. Emulators and blank lines give no entry, but an
// unauthorized or offline device does.
TEST(CablePeek, BridgeLinesAreNamedFromTheirModelWord) {
  const auto entries = parse_cable_adb(
      "List of devices attached\n"
      "R5CX12ABCDE    device usb:1-1 product:e3qxeea model:SM_S928B device:e3q transport_id:3\n"
      "2G0YC1ZF8B0123 unauthorized usb:1-2 transport_id:4\n"
      "2G0YC1ZF8B0456 device usb:1-3 product:eureka model:Quest_3S device:eureka\n"
      "1WMHH815K20001 device product:seacliff model:quest_pro\n"
      "emulator-5554  device product:sdk_gphone64 model:sdk_gphone64_x86_64\n"
      "   \n"
      "ZY22 offline model: model:Moto_g\n"
      "A1 device model:Pixel_8 model:Pixel_9\n"
      "lonely\n");
  EXPECT_EQ(described(entries), (std::vector<std::string>{
                                    "R5CX12ABCDE|SM S928B",
                                    "2G0YC1ZF8B0123|Android",  // no model word, headset or not
                                    "2G0YC1ZF8B0456|Meta Quest 3S|vr",
                                    "1WMHH815K20001|quest pro",
                                    "ZY22|",  // the bare word "model:"
                                    "A1|Pixel 8",
                                    "lonely|Android",
                                }));
  // The first line is dropped by its position, whatever it holds, so a caller must pass the list
  // with its header.
  EXPECT_TRUE(parse_cable_adb("R5CX12ABCDE device model:SM_S928B\n").empty());  // the header
}

// The placeholder for the serial contains blanks, so cutting at the first blank would report "(no"
// as a serial. It becomes an empty serial instead, whether blanks or a tab follow it. The long
// permission message holds no model word, which leaves the name "Android".
TEST(CablePeek, ADeviceWithoutASerialIsOneEntryWithoutOne) {
  EXPECT_EQ(described(parse_cable_adb(
                "List of devices attached\n"
                "(no serial number)     no permissions (missing udev rules? user is in the plugdev "
                "group); see [http://developer.android.com/tools/device.html] usb:3-2 "
                "transport_id:1\n"
                "(no serial number)\tdevice usb:3-3 model:Quest_3\n")),
            (std::vector<std::string>{"|Android", "|Meta Quest 3|vr"}));
}

// Ids that stay unique and stable: the notice announces an id the previous answer lacked, so
// a device unplugged must not shift the ids of those left.
TEST(CablePeek, DevicesWithoutASerialAreNumberedAmongThemselves) {
  // Runs the given lines through the parser and the merge and keeps only the ids, in list order.
  const auto ids = [](const std::string& lines) {
    std::vector<std::string> out;
    for (const json& device :
         cable_devices_to_value({}, parse_cable_adb("List of devices attached\n" + lines))) {
      out.push_back(device["id"]);
    }
    return out;
  };
  const std::vector<std::string> before =
      ids("(no serial number)     no permissions usb:3-2 transport_id:1\n"
          "R5CX12ABCDE            device usb:3-3 model:SM_S928B\n"
          "(no serial number)     device usb:3-4 model:Quest_3\n");
  // The number counts only devices without a serial. By list position the headset would be #3 here
  // and #2 once the phone before it is unplugged, and would then be announced as new.
  EXPECT_EQ(before, (std::vector<std::string>{"and:#1", "and:R5CX12ABCDE", "and:#2"}));
  const std::vector<std::string> after =
      ids("(no serial number)     no permissions usb:3-2 transport_id:1\n"
          "(no serial number)     device usb:3-4 model:Quest_3\n");
  EXPECT_EQ(after, (std::vector<std::string>{"and:#1", "and:#2"}));
  // Each id still listed has to be known from the first answer, which is the rule the notice
  // relies on.
  for (const std::string& id : after) {
    EXPECT_NE(std::find(before.begin(), before.end(), id), before.end()) << id << " is new";
  }
}

// Emulators and blank lines must not use up the limit of 128. The lines alternate, so if emulators
// counted, the list would end at S63 and not at S127.
TEST(CablePeek, AtMostTheDevicesABusCarriesAreListed) {
  std::string list = "List of devices attached\n";
  for (int i = 0; i < 300; ++i) {
    list += "emulator-" + std::to_string(5554 + 2 * i) + " device\n \n";
    list += "S" + std::to_string(i) + " device usb:1-1 model:Pixel_8\n";
  }
  const auto entries = parse_cable_adb(list);
  ASSERT_EQ(entries.size(), 128u);
  EXPECT_EQ(entries.back().serial, "S127");
}

// The id prefix tells which side found the device, not its kind: a headset has kind "vr" but keeps
// the "and:" prefix. iOS devices all get the same fixed name, because the poll has only their
// identifiers.
TEST(CablePeek, IosDevicesComeFirstThenTheBridgesInTheirOrder) {
  const json devices = cable_devices_to_value(
      {"00008030-001A2D3C0E88802E", "00008101-000A"},
      {{"R5CX12ABCDE", "SM S928B", false}, {"2G0YC1ZF8B0456", "Meta Quest 3S", true}});
  EXPECT_EQ(devices.dump(),
            R"([{"id":"ios:00008030-001A2D3C0E88802E","kind":"ios","name":"iPhone / iPad"},)"
            R"({"id":"ios:00008101-000A","kind":"ios","name":"iPhone / iPad"},)"
            R"({"id":"and:R5CX12ABCDE","kind":"android","name":"SM S928B"},)"
            R"({"id":"and:2G0YC1ZF8B0456","kind":"vr","name":"Meta Quest 3S"}])");
  // No devices give an empty array, not null. In the call after this one the length 10 is spelled
  // out because the text holds a zero byte that would otherwise end it, and the literals are split
  // so that the hex escapes do not take in the characters that follow.
  EXPECT_EQ(cable_devices_to_value({}, {}).dump(), "[]");
  // Control characters of a device's texts are dropped from the answer.
  EXPECT_EQ(cable_devices_to_value({std::string("0000\0\x01"
                                                "8030",
                                                10)},
                                   {{"R5\x1b"
                                     "CX",
                                     "Pixel\x7f 8\xc2\x9b", false}})
                .dump(),
            R"([{"id":"ios:00008030","kind":"ios","name":"iPhone / iPad"},)"
            R"({"id":"and:R5CX","kind":"android","name":"Pixel 8"}])");
}

// One environment serves all the polls although the tool is created after it, so the tool has to
// be looked for at each poll and its absence must not be remembered.
TEST(CablePeek, TheBridgesLongListIsAskedOnce) {
  testing::TempDir dir;
  const InspectEnv env =
      inspect_env_from_settings({{"adb_environment", {{"ANDROID_HOME", dir / "sdk"}}}});
  EXPECT_EQ(peek(env).dump(), "[]");  // no tool

  testing::FakeAdb adb(dir.path() / "sdk/platform-tools/adb");
  EXPECT_EQ(peek(env).dump(), "[]");  // a tool that prints nothing
  adb.long_devices("2G0YC1ZF8B0456 device usb:1-3 model:Quest_3 device:eureka\n");
  EXPECT_EQ(peek(env).dump(), R"([{"id":"and:2G0YC1ZF8B0456","kind":"vr","name":"Meta Quest 3"}])");
  // Two polls found the tool and each ran it exactly once, with no separate call for a version or
  // for device properties.
  EXPECT_EQ(adb.runs(),
            (std::vector<std::vector<std::string>>{{"devices", "-l"}, {"devices", "-l"}}));
}

// Here the tool is found through PATH and not through ANDROID_HOME. A failed run gives an empty
// list and does not rule the tool out: the next poll runs it again and gets the device.
TEST(CablePeek, TheSearchPathsToolIsRunWithoutAVersionProbe) {
  testing::TempDir dir;
  const InspectEnv env = inspect_env_from_settings({{"adb_environment", {{"PATH", dir / "bin"}}}});
  testing::FakeAdb adb(dir.path() / "bin/adb");
  EXPECT_EQ(peek(env).dump(), "[]");  // it fails every list, as a broken tool would
  adb.long_devices("R5CX12ABCDE device usb:1-1 model:SM_S928B\n");
  EXPECT_EQ(peek(env).dump(), R"([{"id":"and:R5CX12ABCDE","kind":"android","name":"SM S928B"}])");
  EXPECT_EQ(adb.runs(),
            (std::vector<std::vector<std::string>>{{"devices", "-l"}, {"devices", "-l"}}));
}

// A server that gives its list is asked instead of the tool. Where none gives it, the tool runs
// as the page would run it by hand, which starts a server where none listens and replaces one
// that refuses or falls silent; that run counts as one without a server. The tool also runs when
// the environment sends it to a server elsewhere.
TEST(CablePeek, ARunningServerIsAskedInsteadOfTheTool) {
  testing::TempDir dir;
  testing::FakeAdb adb(dir.path() / "bin/adb");
  adb.long_devices("R5CX12ABCDE device usb:1-1 model:SM_S928B\n");
  // The tool and the server know different devices, a phone and a headset, so each answer shows
  // which of the two was asked.
  const json from_tool =
      json::parse(R"([{"id":"and:R5CX12ABCDE","kind":"android","name":"SM S928B"}])");
  // This text is a device line without the header that the tool's list starts with, and its device
  // is still expected in the answer.
  const std::string quest = "2G0YC1ZF8B0456          device usb:1-3 model:Quest_3 device:eureka\n";
  // The connections are answered in this order: a list, a refusal, then silence. The three polls
  // below use them up one by one, so a poll more or less here would shift the rest.
  testing::AdbServerStandIn server({{testing::adb_server_reply("OKAY", quest)},
                                    {testing::adb_server_reply("FAIL", "no")},
                                    {.silent = true}});
  json settings = {{"adb_environment", {{"PATH", dir / "bin"}}},
                   {"adb_server_port", server.port()},
                   {"adb_server_limit_ms", 200}};
  // One watch is kept across the three polls, so that the change from a server found running to
  // one the tool had to start can be seen.
  AdbServerWatch watch;
  EXPECT_EQ(peek_cable_devices(inspect_env_from_settings(settings), watch),
            json::parse(R"([{"id":"and:2G0YC1ZF8B0456","kind":"vr","name":"Meta Quest 3"}])"));
  // The server's list was enough, so the tool did not run and the watch does not count the server
  // as started from here.
  EXPECT_EQ(adb.runs(), (std::vector<std::vector<std::string>>{}));
  EXPECT_FALSE(watch.started_by_pralix());

  // The refusal, then the silence past the limit.
  EXPECT_EQ(peek_cable_devices(inspect_env_from_settings(settings), watch), from_tool);
  // The refusal made the tool run, and that run is what changes the watch's answer.
  EXPECT_TRUE(watch.started_by_pralix());
  EXPECT_EQ(peek_cable_devices(inspect_env_from_settings(settings), watch), from_tool);

  settings["adb_server_port"] = testing::AdbServerStandIn({}).port();  // nothing listens there
  EXPECT_EQ(peek(inspect_env_from_settings(settings)), from_tool);
  // Without a port in the settings the poll goes to the tool directly.
  settings.erase("adb_server_port");
  EXPECT_EQ(peek(inspect_env_from_settings(settings)), from_tool);
  // Four runs in all: after the refusal, after the silence, with no listener and with no port. The
  // first poll added none.
  EXPECT_EQ(adb.runs(), (std::vector<std::vector<std::string>>(4, {"devices", "-l"})));

  // Without a tool no server is asked.
  testing::AdbServerStandIn unasked({{testing::adb_server_reply("OKAY", quest)}});
  EXPECT_EQ(peek(inspect_env_from_settings({{"adb_server_port", unasked.port()}})).dump(), "[]");
  // An empty list alone would not prove the point, since a failed request could give it too; the
  // server's own record shows that it was never contacted.
  EXPECT_TRUE(unasked.requests().empty());
}

// The daemon reports 5000 devices and the first 128 are kept in its order, so the last id is U127.
TEST(CablePeek, AtMostTheIosDevicesABusCarriesAreListed) {
  json devices = json::array();
  for (int i = 0; i < 5000; ++i) {
    devices.push_back(
        {{"device_id", i + 1}, {"udid", "U" + std::to_string(i)}, {"pair_record", nullptr}});
  }
  const testing::UsbmuxdStandIn daemon(json{{"devices", devices}});
  const json plugged = peek(inspect_env_from_settings({{"usbmuxd_socket", daemon.socket_path()}}));
  ASSERT_EQ(plugged.size(), 128u);
  EXPECT_EQ(plugged.back()["id"], "ios:U127");
}

// Nothing at the daemon's path lists no iOS device, and a daemon that starts there later is
// asked by the next poll.
TEST(CablePeek, ADaemonThatStartsIsAskedByTheNextPoll) {
  // The same environment is used for all three polls, so a daemon that was missing once must not
  // be written off.
  testing::TempDir dir;
  const std::string socket = dir / "run/usbmuxd";
  const InspectEnv env = inspect_env_from_settings({{"usbmuxd_socket", socket}});
  EXPECT_EQ(peek(env).dump(), "[]");
  const testing::UsbmuxdStandIn daemon(
      json{{"devices", {{{"device_id", 1}, {"udid", "U1"}, {"pair_record", nullptr}}}}});
  std::filesystem::create_directories(dir / "run");
  // The folder now exists but holds no socket, which still counts as no daemon.
  EXPECT_EQ(peek(env).dump(), "[]");
  std::filesystem::create_symlink(daemon.socket_path(), socket);
  EXPECT_EQ(peek(env).dump(), R"([{"id":"ios:U1","kind":"ios","name":"iPhone / iPad"}])");
}

// Only the daemon part's own limit can end the silent list here: the poll ends at it with no
// iOS part, and the bridge's part is still there.
TEST(CablePeek, TheDaemonsPartEndsAtItsLimit) {
  const devicelink::EndlessExchangeLimit endless;
  testing::TempDir dir;
  testing::FakeAdb adb(dir.path() / "bin/adb");
  adb.long_devices("R5CX12ABCDE device usb:1-1 model:SM_S928B\n");
  // Held by pointer so that the callback below can destroy it while the poll may still be waiting
  // for its answer.
  auto daemon = std::make_unique<testing::UsbmuxdStandIn>(
      json{{"devices", {{{"device_id", 1}, {"udid", "U1"}, {"pair_record", nullptr}}}},
           {"faults", {{{"at", "ListDevices"}, {"kind", "silent"}}}}});
  const InspectEnv env = inspect_env_from_settings({{"adb_environment", {{"PATH", dir / "bin"}}},
                                                    {"usbmuxd_socket", daemon->socket_path()},
                                                    {"ios_peek_limit_ms", 300}});
  // The poll's own limit is 300 ms; the 60 seconds are only a bound that turns an endless wait
  // into a failed test.
  const auto plugged = devicelink::ended_within(
      std::chrono::seconds(60), [&env] { return peek(env); }, [&] { daemon.reset(); });
  ASSERT_TRUE(plugged) << "the poll outlived its limit";
  // The phone has to be listed even though the iOS part ran out of time, so the limit ends that
  // part alone and not the poll.
  EXPECT_EQ(*plugged,
            json::parse(R"([{"id":"and:R5CX12ABCDE","kind":"android","name":"SM S928B"}])"));
}

}  // namespace
}  // namespace pralix
