#include "devicelink/provider/provider.h"

#include <gtest/gtest.h>

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/io_context.hpp>

#include "devicelink/link_test_support.h"
#include "devicelink/services/lockdown.h"

namespace pralix::devicelink {
namespace {

using nlohmann::json;
using testing::UsbmuxdStandIn;

TEST(UsbmuxdProvider, ShowsItsFieldsInOrder) {
  const UsbmuxdProvider provider(default_usbmuxd_address(), 5, "00008030-AB", 5, "Pralix");
  EXPECT_EQ(provider.debug_text(),
            "UsbmuxdProvider { addr: UnixSocket(\"/var/run/usbmuxd\"), tag: 5, udid: "
            "\"00008030-AB\", device_id: 5, label: \"Pralix\" }");
  EXPECT_EQ(provider.label(), "Pralix");
}

TEST(UsbmuxdProvider, OperationsOutliveTheProvider) {
  const UsbmuxdStandIn standin(json{{"devices", {{{"device_id", 5}, {"udid", "U5"}}}}});
  auto provider = std::make_unique<UsbmuxdProvider>(standin.address(), 9, "U5", 5, "Pralix");
  const DeviceProvider& base = *provider;

  asio::io_context runtime(1);
  std::optional<LinkResult<DeviceConnection>> connected;
  std::optional<LinkResult<PairingRecord>> record;
  auto connect = base.connect(kLockdownPort);
  auto read_record = base.pairing_record();
  provider.reset();  // before either operation has run a step
  asio::co_spawn(
      runtime, [&]() -> asio::awaitable<void> { connected.emplace(co_await std::move(connect)); },
      asio::detached);
  asio::co_spawn(
      runtime, [&]() -> asio::awaitable<void> { record.emplace(co_await std::move(read_record)); },
      asio::detached);
  runtime.run();

  ASSERT_TRUE(connected && *connected) << (*connected).error().detail;
  EXPECT_EQ((*connected)->label, "Pralix");
  ASSERT_TRUE(record && *record);
  EXPECT_EQ((*record)->UDID, "U5");

  // Both packets carry the provider's tag; Connect names the device and the swapped port.
  const auto sent = standin.messages("usbmuxd");
  ASSERT_EQ(sent.size(), 2u);
  for (const json& packet : sent) {
    EXPECT_EQ(packet["raw"].get<std::string>().substr(24, 8), "09000000");
    if (packet["plist"]["MessageType"] == "Connect") {
      EXPECT_EQ(packet["plist"]["DeviceID"], 5);
      EXPECT_EQ(packet["plist"]["PortNumber"], 32498);
    } else {
      EXPECT_EQ(packet["plist"]["PairRecordID"], "U5");
    }
  }
}

}  // namespace
}  // namespace pralix::devicelink
