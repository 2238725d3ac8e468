#include "iosdev/ios_udids.h"

#include <gtest/gtest.h>

#include "devicelink/link_test_support.h"

namespace pralix {
namespace {

using devicelink::NetworkConnection;
using devicelink::UnknownConnection;
using devicelink::UsbConnection;
using devicelink::UsbmuxdDevice;
using nlohmann::json;
using testing::UsbmuxdStandIn;

// The network device B is dropped before repeats are compared, so the A after it still follows an
// A and is not listed again. C does break the run, which gives A, C, A. D stays out because its
// type is `UnknownConnection`, even though it carries the text "usb".
TEST(IosUdids, KeepsUsbDevicesInOrderAndARepeatDirectlyAfterItselfOnce) {
  const auto network = NetworkConnection{asio::ip::make_address("192.168.1.100")};
  const std::vector<UsbmuxdDevice> devices = {
      {1, "A", UsbConnection{}},          {1, "A", UsbConnection{}}, {2, "B", network},
      {1, "A", UsbConnection{}},                                      // still directly after A
      {3, "C", UsbConnection{}},          {1, "A", UsbConnection{}},  // after another: counts again
      {4, "D", UnknownConnection{"usb"}}, {5, "E", network},
  };
  EXPECT_EQ(usb_udids(devices), (std::vector<std::string>{"A", "C", "A"}));
  EXPECT_TRUE(usb_udids({}).empty());
}

// Blocks until the asynchronous listing ends, with two seconds passed as its time limit.
std::vector<std::string> listed(const devicelink::UsbmuxdAddress& address) {
  return devicelink::run(ios_list_udids(address, std::chrono::seconds(2)));
}

TEST(IosUdids, AsksTheDaemonForItsList) {
  const UsbmuxdStandIn standin(
      json{{"devices",
            {{{"device_id", 1}, {"udid", "00008030-001A2D3C0E88802E"}, {"pair_record", nullptr}},
             {{"device_id", 2},
              {"udid", "net-only"},
              {"connection", "Network"},
              {"network_address", "1002f27ec0a801640000000000000000"},
              {"pair_record", nullptr}}}}});
  EXPECT_EQ(listed(standin.address()), (std::vector<std::string>{"00008030-001A2D3C0E88802E"}));
  // One listing costs the daemon exactly one message.
  EXPECT_EQ(standin.messages("usbmuxd").size(), 1u);
}

TEST(IosUdids, NoDaemonARefusedListOrASilentDaemonListNothing) {
  testing::TempDir dir;
  EXPECT_TRUE(listed({devicelink::UsbmuxdAddress::UnixSocket{""}}).empty());
  EXPECT_TRUE(listed({devicelink::UsbmuxdAddress::UnixSocket{dir / "no-daemon"}}).empty());

  const json one_device = {{{"device_id", 1}, {"udid", "usb-1"}, {"pair_record", nullptr}}};
  const UsbmuxdStandIn refusing(
      json{{"devices", one_device},
           {"replies", {{"ListDevices", {{"MessageType", "Result"}, {"Number", 1}}}}}});
  EXPECT_TRUE(listed(refusing.address()).empty());

  const devicelink::ShortExchangeLimit limit;
  const UsbmuxdStandIn silent(
      json{{"devices", one_device}, {"faults", {{{"at", "ListDevices"}, {"kind", "silent"}}}}});
  EXPECT_TRUE(listed(silent.address()).empty());
}

}  // namespace
}  // namespace pralix
