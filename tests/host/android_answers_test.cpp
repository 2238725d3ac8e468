// The cable commands over HTTP through the test host, with the fake bridge tool where the
// inspection settings tell the lookup to find it: byte for byte the records that the answer files
// pin.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/android_fixtures.h"
#include "support/answer_files.h"
#include "support/fake_adb.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/test_host_process.h"
#include "support/usbmuxd_standin.h"

namespace pralix {
namespace {

using nlohmann::json;
using testing::FakeAdb;
using testing::TempDir;
using testing::TestHostProcess;

// The record of a device that is listed but not read.
std::string unread_record(const std::string& serial, const std::string& status) {
  // Keys stand in alphabetical order, the order in which nlohmann::json dumps an object, so this
  // text can be compared both with a raw body and with a record that was parsed and dumped again.
  // Both arguments are spliced in unescaped and must need no JSON escaping. The serial goes only
  // in the outer field; the one under ids stays empty.
  return R"({"android":"","battery":null,"google_accounts":null,"ids":{"bt_mac":"","imei":[],)"
         R"("model_number":"","serial":"","wifi_mac":""},"model_code":"","model_name":"",)"
         R"("ram_gb":null,"samsung_accounts":null,"security_patch":"","serial":")" +
         serial + R"(","serial_masked":null,"status":")" + status +
         R"(","storage_free_gb":null,"storage_gb":null,"vr":null})";
}

// A host whose bridge lookup finds the tool in the SDK folder under `dir`.
std::vector<std::string> sdk_settings(const TempDir& dir, json more = json::object()) {
  // `more` is a copy, so the caller's object is left alone; an adb_environment already in it is
  // replaced. The tool must sit at sdk/platform-tools/adb under `dir`, where the tests put the
  // fake one.
  more["adb_environment"] = {{"ANDROID_HOME", dir / "sdk"}};
  return {"--inspection", dir.write("settings.json", more.dump()).string()};
}

// Four devices are listed and three records come back, in the order of the short list: the
// emulator is left out although its state is "device". ABC123 is unauthorized and not read, so its
// record carries just its serial and status.
TEST(HostAndroid, TheBridgesDevicesAnswerTheirRecords) {
  TempDir dir;
  FakeAdb adb(dir.path() / "sdk/platform-tools/adb");
  adb.devices(
      "R5CX12ABCDE\tdevice\nemulator-5554\tdevice\nABC123\tunauthorized\n"
      "2G0YC1ZF8B0123\tdevice\n\n");
  adb.long_devices(
      "R5CX12ABCDE            device usb:3-1 product:e3qxeea model:SM_S928B device:e3q "
      "transport_id:2\n"
      "ABC123                 unauthorized usb:3-2 transport_id:3\n"
      "2G0YC1ZF8B0123         device usb:3-3 product:eureka model:Quest_3 device:eureka "
      "transport_id:4\n"
      "emulator-5554          device product:sdk_gphone64_x86_64 model:sdk_gphone64_x86_64\n");
  install_device(adb, testing::kSamsungSerial, testing::samsung_phone());
  install_device(adb, testing::kQuestSerial, testing::quest_headset());

  // Two iPhones and a tablet reached over the network, which plug detection leaves out.
  const testing::UsbmuxdStandIn daemon(json{
      {"devices",
       {{{"device_id", 3}, {"udid", "00008030-001A2D3C0E88802E"}, {"pair_record", nullptr}},
        {{"device_id", 4},
         {"udid", "00008103-000D1C8A3E90801E"},
         {"connection", "Network"},
         {"network_address", "1002f27ec0a801640000000000000000"},
         {"pair_record", nullptr}},
        {{"device_id", 7}, {"udid", "00008101-000A4D2E1E38001E"}, {"pair_record", nullptr}}}}});

  TempDir home;
  TestHostProcess host(home.path().string(),
                       sdk_settings(dir, {{"usbmuxd_socket", daemon.socket_path()}}));
  const auto devices = host.call("android_devices");
  EXPECT_EQ(devices.status, 200);
  EXPECT_EQ(devices.body, "[" + testing::pinned_answer(testing::kSamsungAnswer) + "," +
                              unread_record("ABC123", "unauthorized") + "," +
                              testing::pinned_answer(testing::kQuestAnswer) + "]");
  const auto plugged = host.call("cable_peek");
  EXPECT_EQ(plugged.status, 200);
  // The iOS devices come first, then the bridge's in the order of the long list. Names follow the
  // model field: SM_S928B gives "SM S928B", and Quest_3 gives "Meta Quest 3" with the kind vr.
  // ABC123 has no model field, hence the plain "Android".
  EXPECT_EQ(plugged.body,
            R"([{"id":"ios:00008030-001A2D3C0E88802E","kind":"ios","name":"iPhone / iPad"},)"
            R"({"id":"ios:00008101-000A4D2E1E38001E","kind":"ios","name":"iPhone / iPad"},)"
            R"({"id":"and:R5CX12ABCDE","kind":"android","name":"SM S928B"},)"
            R"({"id":"and:ABC123","kind":"android","name":"Android"},)"
            R"({"id":"and:2G0YC1ZF8B0123","kind":"vr","name":"Meta Quest 3"}])");
  EXPECT_EQ(daemon.messages("usbmuxd").size(), 1u);  // android_devices asks the daemon nothing
  EXPECT_EQ(host.stop(), 0);
}

TEST(HostAndroid, AHungDeviceCostsOneLimitAndTheNextIsStillRead) {
  TempDir dir;
  FakeAdb adb(dir.path() / "sdk/platform-tools/adb");
  adb.devices("HUNG1\tdevice\nR5CX12ABCDE\tdevice\n");
  adb.shell("HUNG1", "getprop ro.product.manufacturer", {.out = "samsung\n"});
  adb.shell("HUNG1", "getprop ro.product.model", {.hang = true});
  // Signed in, but never asked: the device counts as gone once its query hangs.
  adb.shell("HUNG1", "dumpsys account | grep -E 'Account \\{name='",
            {.out = "    Account {name=an@gmail.com, type=com.google}\n"});
  install_device(adb, testing::kSamsungSerial, testing::samsung_phone());

  TempDir home;
  TestHostProcess host(home.path().string(), sdk_settings(dir, {{"adb_query_limit_secs", 3}}));
  const auto devices = host.call("android_devices");
  const json records = json::parse(devices.body);
  ASSERT_EQ(records.size(), 2u) << devices.body;
  EXPECT_EQ(records[0]["serial"], "HUNG1");
  EXPECT_EQ(records[0]["status"], "ok");
  // With no model to go by, the name comes from the manufacturer, "samsung" written as "Samsung".
  EXPECT_EQ(records[0]["model_name"], "Samsung");
  EXPECT_EQ(records[0]["battery"]["status"], "unknown");
  // Null although the fake tool has a Google account to give, because that query is not run after
  // the hang.
  EXPECT_EQ(records[0]["google_accounts"], nullptr);
  EXPECT_EQ(records[0]["samsung_accounts"], nullptr);
  EXPECT_EQ(records[1].dump(), testing::pinned_answer(testing::kSamsungAnswer));

  size_t hung_runs = 0;
  for (const auto& run : adb.runs()) hung_runs += run.size() > 1 && run[1] == "HUNG1";
  // These are the manufacturer query that answered and the model query that hung; a third run
  // would mean the device was still being asked, at the risk of waiting out another limit.
  EXPECT_EQ(hung_runs, 2u);
}

TEST(HostAndroid, ALongDeviceListMakesNoMoreRecordsThanABusCarries) {
  TempDir dir;
  FakeAdb adb(dir.path() / "sdk/platform-tools/adb");
  // About 3 MB of devices the bridge cannot reach, and one without a serial first.
  std::string lines = "(no serial number)\toffline\n";
  // The placeholder itself contains spaces, so the first blank on the line does not mark the end
  // of the serial.
  std::string long_lines = "(no serial number)   offline usb:1-1 transport_id:1\n";
  for (int i = 0; i < 125'000; ++i) {
    lines += "X" + std::to_string(100000 + i) + "\toffline\n";
    long_lines += "X" + std::to_string(100000 + i) + " offline\n";
  }
  adb.devices(lines);
  adb.long_devices(long_lines);

  TempDir home;
  TestHostProcess host(home.path().string(), sdk_settings(dir));
  const json records = json::parse(host.call("android_devices").body);
  ASSERT_EQ(records.size(), 128u);
  // The placeholder is reported as an empty serial, not as its own text.
  EXPECT_EQ(records[0].dump(), unread_record("", "offline"));
  // Record 0 is the device without a serial, so record k is X(100000 + k - 1), and the last of the
  // 128 is X100126.
  EXPECT_EQ(records[127]["serial"], "X100126");
  const json plugged = json::parse(host.call("cable_peek").body);
  ASSERT_EQ(plugged.size(), 128u);
  EXPECT_EQ(plugged[0].dump(), R"({"id":"and:#1","kind":"android","name":"Android"})");
  EXPECT_EQ(plugged[127]["id"], "and:X100126");
  EXPECT_EQ(host.stop(), 0);
}

TEST(HostAndroid, WithoutSettingsForItTheHostFindsNoBridge) {
  TempDir dir;
  // Tools the host could reach if it looked at its own environment.
  FakeAdb on_path(dir.path() / "bin/adb");
  on_path.on({"version"}, {.out = "Android Debug Bridge version 1.0.41\n"});
  FakeAdb in_sdk(dir.path() / "sdk/platform-tools/adb");
  const testing::ScopedEnv path("PATH", (dir / "bin") + ":" + getenv("PATH"));
  const testing::ScopedEnv sdk("ANDROID_HOME", dir / "sdk");

  // A missing bridge shows up in android_devices as one record with the status no_adb and an empty
  // serial, while cable_peek just gives an empty list.
  const std::string no_adb = "[" + unread_record("", "no_adb") + "]";
  TempDir home;
  // One host gets no settings at all, the other gets settings without an adb_environment; neither
  // may fall back to PATH or ANDROID_HOME.
  const std::vector<std::vector<std::string>> option_sets = {
      {}, {"--inspection", dir.write("settings.json", R"({"home": "/Users/an"})").string()}};
  for (const auto& options : option_sets) {
    TestHostProcess host(home.path().string(), options);
    EXPECT_EQ(host.call("android_devices").body, no_adb);
    EXPECT_EQ(host.call("cable_peek").body, "[]");
  }
  // Checked apart from the answers, because a tool that was run and then ignored could leave them
  // the same.
  EXPECT_TRUE(on_path.runs().empty());
  EXPECT_TRUE(in_sdk.runs().empty());
}

TEST(HostAndroid, ThePhoneTestCommandsAnswerAtOnce) {
  TempDir home;
  TestHostProcess host(home.path().string(), {});
  // The value of the action makes no difference as long as it is a string: "anything" is answered
  // like "poll".
  for (const char* action : {"poll", "start", "anything"}) {
    const auto keys = host.call("phone_keys", {{"action", action}});
    EXPECT_EQ(keys.status, 200);
    EXPECT_EQ(keys.body, "[]");
  }
  EXPECT_EQ(host.call("phone_keys").body,
            "invalid args `action` for command `phone_keys`: command phone_keys missing required "
            "key action");
  EXPECT_EQ(host.call("phone_keys", {{"action", 1}}).body,
            "invalid args `action` for command `phone_keys`: invalid type: integer `1`, expected a "
            "string");
  // Called twice, so that an answer that changes after the first call would show.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(host.call("phone_vibrate").body, "false");
}

}  // namespace
}  // namespace pralix
