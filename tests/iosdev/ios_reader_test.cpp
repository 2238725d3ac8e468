#include "iosdev/ios_reader.h"

#include <gtest/gtest.h>

#include "devicelink/link_test_support.h"
#include "lib/app_commands.h"
#include "support/answer_files.h"
#include "support/dispatch_call.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

using nlohmann::json;
using testing::UsbmuxdStandIn;

// The `ios_devices` command's answer with the daemon at `socket`, within `limit` for the call.
std::string ios_devices(const std::string& socket,
                        std::chrono::milliseconds limit = std::chrono::seconds(15)) {
  AppState state;
  // The socket and the limit go into the state before the command table is built from it, so the
  // command never runs with the shipped daemon path.
  state.inspect.usbmuxd_socket = socket;
  state.inspect.ios_devices_limit = limit;
  return testing::call_command(build_command_table(state), "ios_devices");
}

json read(const UsbmuxdStandIn& standin) {
  return json::parse(ios_devices(standin.socket_path()));
}

// The serial number, the model and the addresses are invented values. UniqueDeviceID repeats the
// udid that device() gives by default.
const json kValues = {{"DeviceName", "Lan's iPad"},
                      {"ProductType", "iPad13,18"},
                      {"ProductVersion", "17.5"},
                      {"SerialNumber", "DMPXK2ABCD12"},
                      {"InternationalMobileEquipmentIdentity", ""},
                      {"InternationalMobileEquipmentIdentity2", "356789012345678"},
                      {"WiFiAddress", "a4:83:e7:0b:1c:2d"},
                      {"BluetoothAddress", "a4:83:e7:0b:1c:2e"},
                      {"ModelNumber", "MQ6X3"},
                      {"RegionInfo", "ZP/A"},
                      {"UniqueDeviceID", "U5"}};

json device(json extra = json::object()) {
  json d = {
      {"device_id", 5},
      {"udid", "U5"},
      {"values",
       {{"", kValues},
        {"com.apple.disk_usage",
         {{"TotalDiskCapacity", 127'989'493'760}, {"AmountDataAvailable", 118'450'000'000}}}}},
      {"battery",
       {{"DesignCapacity", 3279},
        {"AppleRawMaxCapacity", 2861},
        {"NominalChargeCapacity", 2900},
        {"BatteryData", {{"CycleCount", 412}}},
        {"CurrentCapacity", 64},
        {"IsCharging", true},
        {"Temperature", 2950}}}};
  // The update replaces whole top-level members and does not merge them: an `extra` with "values"
  // drops all of kValues and the disk figures, so such a test must list every value it needs.
  d.update(extra);
  return d;
}

// A record with only the udid and the status, as a locked, failed or unreachable device gives.
json blank(const std::string& udid, const std::string& status, const std::string& detail = "") {
  // Missing texts are empty, missing figures are null and the IMEI list is an empty array. The
  // tests compare whole records, so a field added to the command's answer must be added here too.
  return {{"battery", nullptr},
          {"detail", detail},
          {"ids",
           {{"bt_mac", ""},
            {"imei", json::array()},
            {"model_number", ""},
            {"serial", ""},
            {"wifi_mac", ""}}},
          {"ios", ""},
          {"model_name", ""},
          {"name", ""},
          {"product_type", ""},
          {"serial_masked", nullptr},
          {"status", status},
          {"storage_free_gb", nullptr},
          {"storage_gb", nullptr},
          {"udid", udid}};
}

TEST(IosDevices, ReadsATrustedDeviceThroughTheRelayWithAndWithoutTls) {
  // Both rounds are held against the same stored answer, so encryption on the relay must not
  // change a single field; the log then shows which way the relay was really spoken to.
  for (const bool tls : {true, false}) {
    const UsbmuxdStandIn standin(json{{"devices", {device({{"relay_tls", tls}})}}});
    EXPECT_ANSWER("ipad/ios_devices", ios_devices(standin.socket_path())) << tls;

    const auto relay = standin.messages("relay");
    // The relay gets exactly two messages, the battery query and the farewell, in that order.
    ASSERT_EQ(relay.size(), 2u);
    EXPECT_EQ(relay[0]["plist"],
              json({{"Request", "IORegistry"}, {"EntryName", "AppleSmartBattery"}}));
    EXPECT_EQ(relay[0]["tls"], tls);
    EXPECT_EQ(relay[1]["plist"], json({{"Request", "Goodbye"}}));
  }
}

TEST(IosDevices, NoDeviceNoDaemon) {
  const UsbmuxdStandIn empty;
  // A daemon without devices gives an empty list, while an absent daemon gives one record with the
  // status "no_usbmuxd", so the caller can tell the two apart.
  EXPECT_EQ(read(empty), json::array());

  const testing::TempDir dir;
  // A missing socket, and the empty path that a test host without settings has.
  for (const std::string& socket : {dir / "usbmuxd", std::string()}) {
    EXPECT_EQ(json::parse(ios_devices(socket)), json::array({blank("", "no_usbmuxd")})) << socket;
  }
}

TEST(IosDevices, EachUsbDeviceOnceAndUntrustedOnesLocked) {
  // Four entries come down to two records: the second U1 repeats a udid, and NET is attached over
  // the network. U4 has no pair record and is still listed, as locked.
  const UsbmuxdStandIn standin(
      json{{"devices",
            {device({{"device_id", 1}, {"udid", "U1"}}), device({{"device_id", 2}, {"udid", "U1"}}),
             device({{"device_id", 3},
                     {"udid", "NET"},
                     {"connection", "Network"},
                     {"network_address", "1002f27ec0a801640000000000000000"}}),
             device({{"device_id", 4}, {"udid", "U4"}, {"pair_record", nullptr}})}}});
  const json list = read(standin);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["udid"], "U1");
  EXPECT_EQ(list[0]["status"], "ok");
  EXPECT_EQ(list[1], blank("U4", "locked"));
  // The list alone could not show whether a dropped entry had been contacted first, so the log is
  // searched for connections to the devices 2 and 3.
  for (const json& message : standin.messages("usbmuxd")) {
    if (message["plist"]["MessageType"] == "Connect") {
      EXPECT_NE(message["plist"]["DeviceID"], 2) << "the repeated entry was read";
      EXPECT_NE(message["plist"]["DeviceID"], 3) << "the network entry was read";
    }
  }
}

TEST(IosDevices, LaterFailuresLeaveOnlyTheirOwnFieldsEmpty) {
  // Each fault hits a separate field: a product type that is a number, an empty serial number, a
  // disk size given as a real, a refused battery query and a refused farewell. None of them
  // changes the "ok" status.
  const UsbmuxdStandIn standin(json{
      {"devices",
       {device({{"values",
                 {{"",
                   {{"ProductType", 15},
                    {"ProductVersion", "17.5"},
                    {"SerialNumber", ""},
                    {"UniqueDeviceID", "U5"}}},
                  {"com.apple.disk_usage", {{"TotalDiskCapacity", 1.28e11}}}}}})}},
      {"replies",
       {{"IORegistry", {{"Status", "Failure"}}}, {"Goodbye", {{"Status", "UnknownRequest"}}}}}});
  json expected = blank("U5", "ok");
  // The numeric product type is read as an empty text, and the model name's fallback then puts
  // nothing between its parentheses.
  expected["model_name"] = "iPhone ()";
  expected["ios"] = "iOS 17.5";
  EXPECT_EQ(read(standin), json::array({expected}));
  // The farewell is sent even after the battery query has failed.
  EXPECT_EQ(standin.messages("relay").back()["plist"], json({{"Request", "Goodbye"}}));
}

TEST(IosDevices, ARelayWithoutARegistryGivesNoBattery) {
  const UsbmuxdStandIn standin(json{{"devices", {device({{"battery", nullptr}})}}});
  const json list = read(standin);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["status"], "ok");
  EXPECT_EQ(list[0]["name"], "Lan's iPad");
  EXPECT_EQ(list[0]["battery"], nullptr);
}

TEST(IosDevices, ARefusedConnectionIsAnError) {
  // The refusal is the daemon's own answer to Connect, and it ends up in this device's record, not
  // as a failure of the command.
  const UsbmuxdStandIn standin(
      json{{"devices", {device()}},
           {"replies", {{"Connect", {{"MessageType", "Result"}, {"Number", 3}}}}}});
  EXPECT_EQ(read(standin), json::array({blank("U5", "error", "device refused connection")}));
}

// A device that stops answering: the step that timed out fails as its own failure would, and
// once the values session is open, the record is "ok" with what was read before.
TEST(IosDevices, ASilentDeviceCostsItsStepOnly) {
  const devicelink::ShortExchangeLimit limit;
  struct Case {
    std::vector<std::string> silent_at;
    json expected;
  };
  // The name, product type and version are asked for before the serial number, at which the device
  // falls silent. A change in the order of the reads changes this record.
  json values_so_far = blank("U5", "ok");
  values_so_far["name"] = "Lan's iPad";
  values_so_far["product_type"] = "iPad13,18";
  values_so_far["model_name"] = "iPad (10th generation)";
  values_so_far["ios"] = "iPadOS 17.5";
  const Case cases[] = {
      {{"Connect"}, blank("U5", "error", "device socket io failed")},
      {{"StartSession"}, blank("U5", "locked")},
      // Silent for the rest of the values, then again on the relay's own session.
      {{"GetValue:SerialNumber", "GetValue:UniqueDeviceID"}, values_so_far},
  };
  for (const Case& c : cases) {
    json faults = json::array();
    // One fault is added per listed step, so a case can fall silent more than once during a single
    // read.
    for (const auto& at : c.silent_at) faults.push_back({{"at", at}, {"kind", "silent"}});
    const UsbmuxdStandIn standin(json{{"devices", {device()}}, {"faults", faults}});
    EXPECT_EQ(read(standin), json::array({c.expected})) << c.silent_at[0];
  }
}

TEST(IosDevices, AtMostTheDevicesABusCarriesAreRead) {
  json devices = json::array();
  for (int i = 0; i < 5000; ++i) {
    devices.push_back(
        {{"device_id", i + 1}, {"udid", "U" + std::to_string(i)}, {"pair_record", nullptr}});
  }
  const UsbmuxdStandIn standin(json{{"devices", devices}});
  const json list = read(standin);
  ASSERT_EQ(list.size(), 128u);
  EXPECT_EQ(list.front()["udid"], "U0");
  EXPECT_EQ(list.back()["udid"], "U127");
}

// Devices silent on their daemon connection, and a device listed after them.
json silent_then_readable(int silent_count) {
  json config = {{"devices", json::array()}, {"faults", json::array()}};
  // The ids start at 100 to stay clear of the 5 that device() uses. Each fault carries its
  // device's id, so the readable device, listed last, can still connect.
  for (int id = 100; id < 100 + silent_count; ++id) {
    config["devices"].push_back(
        {{"device_id", id}, {"udid", "S" + std::to_string(id)}, {"pair_record", nullptr}});
    config["faults"].push_back({{"at", "Connect"}, {"kind", "silent"}, {"device_id", id}});
  }
  config["devices"].push_back(device());
  return config;
}

// Devices are read at once: forty silent ones cost one exchange limit together, not one after
// another, so the device after them is read well within the call's limit.
TEST(IosDevices, SilentDevicesAreWaitedForTogether) {
  const devicelink::ShortExchangeLimit step_limit;  // 40 in turn would take 80 s
  const UsbmuxdStandIn standin(silent_then_readable(40));
  // The 30 s limit lies between the two outcomes: waiting together takes about one 2 s exchange,
  // waiting in turn would take 80 s and never reach the last device.
  const json list = json::parse(ios_devices(standin.socket_path(), std::chrono::seconds(30)));
  ASSERT_EQ(list.size(), 41u);
  // The records keep the daemon's order although the devices are read at the same time.
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(list[i], blank("S" + std::to_string(100 + i), "error", "device socket io failed"));
  }
  EXPECT_EQ(list[40]["status"], "ok");
  EXPECT_EQ(list[40]["name"], "Lan's iPad");
}

// Only the call's own limit can end a silent exchange here: the call ends at it, and every
// device not read by then, one whose session had opened too, reads as unreachable.
TEST(IosDevices, TheCallEndsAtItsLimit) {
  const devicelink::EndlessExchangeLimit endless;
  json config = silent_then_readable(10);
  // The readable device now falls silent as well, but only after its session has opened and its
  // name has been read.
  config["faults"].push_back(
      {{"at", "GetValue:SerialNumber"}, {"kind", "silent"}, {"device_id", 5}});
  auto standin = std::make_unique<UsbmuxdStandIn>(config);
  const auto answer = devicelink::ended_within(
      std::chrono::seconds(60),
      [socket = standin->socket_path()] {
        return ios_devices(socket, std::chrono::milliseconds(300));
      },
      [&] { standin.reset(); });
  ASSERT_TRUE(answer) << "the call outlived its limit";
  json expected = json::array();
  for (int id = 100; id < 110; ++id) {
    expected.push_back(blank("S" + std::to_string(id), "error", "device socket io failed"));
  }
  // The name had been read, yet the record is blank: a read cut off by the call's limit gives up
  // its partial values, unlike one in which a single step timed out.
  expected.push_back(blank("U5", "error", "device socket io failed"));
  EXPECT_EQ(json::parse(*answer), expected);
}

}  // namespace
}  // namespace pralix
