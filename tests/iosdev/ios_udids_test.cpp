#include "iosdev/ios_udids.h"

#include <gtest/gtest.h>

#include "androiddev/cable_peek.h"
#include "device/inspect_settings.h"
#include "support/temp_dir.h"
#include "support/usbmuxd_standin.h"

namespace pralix {
namespace {

using nlohmann::json;

json entry(int device_id, const std::string& udid, const std::string& connection = "USB") {
  json d = {{"device_id", device_id}, {"udid", udid}, {"connection", connection}};
  if (connection == "Network") d["network_address"] = "1002f27ec0a801640000000000000000";
  return d;
}

InspectEnv env_with_daemon(const std::string& socket) {
  return inspect_env_from_settings({{"usbmuxd_socket", socket}});
}

// A repeat is dropped only right after its own entry; network entries give none, and do not
// stand between two entries of one device.
TEST(IosUdids, UsbEntriesInTheDaemonsOrderWithoutRepeatsInARow) {
  const testing::UsbmuxdStandIn standin(
      json{{"devices",
            {entry(1, "U1"), entry(2, "U1"), entry(3, "U2"), entry(4, "U2", "Network"),
             entry(5, "U2"), entry(6, "U1"), entry(7, "NET", "Network")}}});
  const InspectEnv env = env_with_daemon(standin.socket_path());
  EXPECT_EQ(ios_list_udids(env), (std::vector<std::string>{"U1", "U2", "U1"}));
  EXPECT_TRUE(standin.messages("lockdown").empty()) << "a device was asked";
}

TEST(IosUdids, NoDaemonOrARefusedListGivesNone) {
  const testing::TempDir dir;
  EXPECT_TRUE(ios_list_udids(env_with_daemon(dir / "usbmuxd")).empty());
  const testing::UsbmuxdStandIn refusing(
      json{{"devices", {entry(1, "U1")}},
           {"replies", {{"ListDevices", {{"MessageType", "Result"}, {"Number", 1}}}}}});
  EXPECT_TRUE(ios_list_udids(env_with_daemon(refusing.socket_path())).empty());
}

TEST(IosUdids, PlugDetectionListsTheIosDevicesFirst) {
  const testing::UsbmuxdStandIn standin(json{{"devices", {entry(1, "00008030-001A")}}});
  EXPECT_EQ(peek_cable_devices(env_with_daemon(standin.socket_path())).dump(),
            R"([{"id":"ios:00008030-001A","kind":"ios","name":"iPhone / iPad"}])");
}

}  // namespace
}  // namespace pralix
