#include "devicelink/usbmuxd/usbmuxd.h"

#include <gtest/gtest.h>

#include <limits>

#include "devicelink/link_test_support.h"
#include "support/bytes.h"

namespace pralix::devicelink {
namespace {

using nlohmann::json;
using testing::UsbmuxdStandIn;

const std::string kListDevicesXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n"
    "\t<key>MessageType</key>\n"
    "\t<string>ListDevices</string>\n"
    "\t<key>ClientVersionString</key>\n"
    "\t<string>pralix-0.3</string>\n"
    "\t<key>kLibUSBMuxVersion</key>\n"
    "\t<integer>3</integer>\n"
    "</dict>\n"
    "</plist>";

std::string hex_of(std::span<const std::uint8_t> bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t b : bytes) {
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  return hex;
}

std::string hex_of(std::string_view text) {
  return hex_of(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// A little-endian header before the body, written out field by field.
std::string packet_hex(std::uint32_t tag, std::string_view body) {
  const std::uint32_t length = std::uint32_t(body.size()) + 16;
  const std::uint8_t header[16] = {std::uint8_t(length),
                                   std::uint8_t(length >> 8),
                                   std::uint8_t(length >> 16),
                                   std::uint8_t(length >> 24),
                                   1,
                                   0,
                                   0,
                                   0,
                                   8,
                                   0,
                                   0,
                                   0,
                                   std::uint8_t(tag),
                                   std::uint8_t(tag >> 8),
                                   std::uint8_t(tag >> 16),
                                   std::uint8_t(tag >> 24)};
  return hex_of(header) + hex_of(body);
}

json no_record(json device) {
  device["pair_record"] = nullptr;
  return device;
}

LinkResult<std::vector<UsbmuxdDevice>> list_devices(const UsbmuxdStandIn& standin) {
  return run([&]() -> asio::awaitable<LinkResult<std::vector<UsbmuxdDevice>>> {
    auto connection = co_await open_usbmuxd_socket(standin.address(), 0);
    if (!connection) co_return connection.error();
    co_return co_await usbmuxd_list_devices(*connection);
  }());
}

TEST(Usbmuxd, TheShippedAddressIsTheSystemSocket) {
  EXPECT_EQ(debug_text(default_usbmuxd_address()), "UnixSocket(\"/var/run/usbmuxd\")");
  EXPECT_EQ(debug_text({UsbmuxdAddress::TcpSocket{{asio::ip::make_address("127.0.0.1"), 27015}}}),
            "TcpSocket(127.0.0.1:27015)");
}

TEST(Usbmuxd, EncodesTheListDevicesRequestAsWrittenByHand) {
  const UsbmuxdStandIn standin;
  ASSERT_TRUE(list_devices(standin));
  const auto received = standin.messages("usbmuxd");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["raw"], packet_hex(0, kListDevicesXml));

  const std::string body = kListDevicesXml.substr(0, kListDevicesXml.find("<dict>")) +
                           "<dict>\n\t<key>MessageType</key>\n\t<string>X</string>\n</dict>\n"
                           "</plist>";
  const auto packet = usbmux_packet_new(plist::Dictionary().with("MessageType", "X"), 77);
  EXPECT_EQ(packet.length, body.size() + 16);
  EXPECT_EQ(hex_of(encode_usbmux_packet(packet)), packet_hex(77, body));
}

TEST(Usbmuxd, ListsDevicesFromXmlAndBinaryReplies) {
  const json devices = json::array({
      no_record({{"device_id", 1}, {"udid", "usb-1"}}),
      no_record({{"device_id", 2},
                 {"udid", "net-4"},
                 {"connection", "Network"},
                 {"network_address",
                  "1002f27ec0a8016400000000000000"
                  "00"}}),
      no_record({{"device_id", 3},
                 {"udid", "net-6"},
                 {"connection", "Network"},
                 {"network_address",
                  "1c1ef27e00000000fe800000000000000000000000000001"
                  "00000000"}}),
      no_record({{"device_id", 4}, {"udid", "lower"}, {"connection", "usb"}}),
      no_record({{"device_id", 5}, {"udid", "no-address"}, {"connection", "Network"}}),
      no_record({{"device_id", 6},
                 {"udid", "short-6"},
                 {"connection", "Network"},
                 {"network_address", "1c1ef27e00000000fe80000000000000"}}),
      no_record({{"device_id", 7},
                 {"udid", "family-12"},
                 {"connection", "Network"},
                 {"network_address", "1012000000000000"}}),
      no_record({{"device_id", 1}, {"udid", "usb-1"}}),
      no_record({{"device_id", 4294967295u}, {"udid", "top-id"}}),
  });
  const std::vector<UsbmuxdDevice> expected = {
      {1, "usb-1", UsbConnection{}},
      {2, "net-4", NetworkConnection{asio::ip::make_address("192.168.1.100")}},
      {3, "net-6", NetworkConnection{asio::ip::make_address("fe80::1")}},
      {4, "lower", UnknownConnection{"usb"}},
      {7, "family-12", UnknownConnection{"Network 12"}},
      {1, "usb-1", UsbConnection{}},
      {4294967295u, "top-id", UsbConnection{}},
  };
  for (const char* format : {"xml", "binary"}) {
    const UsbmuxdStandIn standin(json{{"devices", devices}, {"format", format}});
    const auto listed = list_devices(standin);
    ASSERT_TRUE(listed) << format << ": " << listed.error().detail;
    EXPECT_EQ(*listed, expected) << format;
  }
}

TEST(Usbmuxd, ConvertsNetworkAddressesByTheirFirstBytes) {
  using testing::from_hex;
  struct Case {
    const char* hex;
    std::variant<DeviceConnectionType, const char*> expected;
  };
  const Case cases[] = {
      {"0200f27e0a000001 0000000000000000", NetworkConnection{asio::ip::make_address("10.0.0.1")}},
      {"1002f27e0a000001 0000000000000000", NetworkConnection{asio::ip::make_address("10.0.0.1")}},
      {"1e00f27e00000000 20010db8000000000000000000000002 00000000",
       NetworkConnection{asio::ip::make_address("2001:db8::2")}},
      {"1c1ef27e00000000 20010db8000000000000000000000002 00000000",
       NetworkConnection{asio::ip::make_address("2001:db8::2")}},
      {"1c02000000000000", UnknownConnection{"Network 02"}},
      {"1017000000000000", UnknownConnection{"Network 17"}},
      {"0a00000000000000", UnknownConnection{"Network 0A"}},
      {"02000000000000", "network address too short, expected at least 8 bytes"},
      {"1002f27e0a000001", "IPv4 network address too short, expected 16 bytes"},
      {"0200f27e0a000001 00", "IPv4 network address too short, expected 16 bytes"},
      {"1c1ef27e00000000 20010db8000000000000000000000002",
       "IPv6 network address too short, expected 28 bytes"},
  };
  for (const Case& c : cases) {
    const auto bytes = from_hex(c.hex);
    const auto device =
        device_from_list_entry({7, "Network", "udid", plist::Bytes(bytes.begin(), bytes.end())});
    if (const auto* type = std::get_if<DeviceConnectionType>(&c.expected)) {
      ASSERT_TRUE(device) << c.hex << ": " << device.error().detail;
      EXPECT_EQ(device->connection, *type) << c.hex;
    } else {
      ASSERT_FALSE(device) << c.hex;
      EXPECT_EQ(device.error(), unexpected_response(std::get<const char*>(c.expected))) << c.hex;
    }
  }
  const auto no_address = device_from_list_entry({7, "Network", "udid", std::nullopt});
  EXPECT_EQ(no_address.error(), unexpected_response("network device missing NetworkAddress field"));
}

TEST(Usbmuxd, RefusesListsThatBreakTheSchema) {
  const json entry = {{"DeviceID", 1},
                      {"Properties", {{"ConnectionType", "USB"}, {"SerialNumber", "a"}}}};
  auto without_serial = entry;
  without_serial["Properties"].erase("SerialNumber");
  auto wide_id = entry;
  wide_id["DeviceID"] = 4294967296u;
  auto text_id = entry;
  text_id["DeviceID"] = "1";
  auto negative_id = entry;
  negative_id["DeviceID"] = -1;
  const json broken[] = {
      json::object(),
      {{"DeviceList", json::array({entry, without_serial})}},
      {{"DeviceList", json::array({wide_id})}},
      {{"DeviceList", json::array({text_id})}},
      {{"DeviceList", json::array({negative_id})}},
      {{"DeviceList", json::array({"not a dictionary"})}},
      {{"DeviceList", json::array({entry})},
       {"$format", "binary"},
       {"Unused", {{"$data", "00"}}},
       {"DeviceList2", 1}},
  };
  for (std::size_t i = 0; i < std::size(broken); ++i) {
    const UsbmuxdStandIn standin(json{{"replies", {{"ListDevices", broken[i]}}}});
    const auto listed = list_devices(standin);
    if (i + 1 == std::size(broken)) {  // unknown keys are passed over
      ASSERT_TRUE(listed) << broken[i].dump();
      EXPECT_EQ(listed->size(), 1u);
    } else {
      ASSERT_FALSE(listed) << broken[i].dump();
      EXPECT_EQ(listed.error().kind, DeviceLinkError::Kind::PropertyList) << broken[i].dump();
    }
  }

  // A reply's version, message and tag are not examined; an empty list is a list.
  const UsbmuxdStandIn odd_header(json{
      {"replies", {{"ListDevices", {{"DeviceList", json::array()}, {"$header", {7, 99, 1234}}}}}}});
  const auto empty = list_devices(odd_header);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
}

// No bus carries more devices than the list's bound; the entries after it are not even looked
// at, so a broken one there fails nothing.
TEST(Usbmuxd, AListIsReadForAtMostTheDevicesABusCarries) {
  json list = json::array();
  for (int i = 0; i < 5000; ++i) {
    list.push_back(
        {{"DeviceID", i},
         {"Properties", {{"ConnectionType", "USB"}, {"SerialNumber", "u" + std::to_string(i)}}}});
  }
  list[200]["Properties"].erase("SerialNumber");
  const UsbmuxdStandIn standin(json{{"replies", {{"ListDevices", {{"DeviceList", list}}}}}});
  const auto listed = list_devices(standin);
  ASSERT_TRUE(listed) << listed.error().detail;
  ASSERT_EQ(listed->size(), 128u);
  EXPECT_EQ(listed->front().udid, "u0");
  EXPECT_EQ(listed->back().udid, "u127");
}

TEST(Usbmuxd, ConnectSendsTheSwappedPortAndMapsTheResultCode) {
  struct Case {
    json reply;  // null: the stand-in's own answer
    std::optional<DeviceLinkError> expected;
  };
  const auto result = [](UsbmuxdResultKind kind) {
    return DeviceLinkError{DeviceLinkError::Kind::UsbmuxdResult, "", kind};
  };
  const Case cases[] = {
      {nullptr, std::nullopt},
      {{{"Number", 1}}, result(UsbmuxdResultKind::BadCommand)},
      {{{"Number", 2}}, result(UsbmuxdResultKind::BadDevice)},
      {{{"Number", 3}}, result(UsbmuxdResultKind::ConnectionRefused)},
      {{{"Number", 6}}, result(UsbmuxdResultKind::BadUsbVersion)},
      {{{"Number", 4}}, unexpected_response("unknown usbmuxd connect error code")},
      {{{"Number", -1}}, unexpected_response("unknown usbmuxd connect error code")},
      {{{"MessageType", "Result"}},
       unexpected_response("missing Number field in usbmuxd connect response")},
      {{{"Number", "0"}}, unexpected_response("missing Number field in usbmuxd connect response")},
  };
  for (const Case& c : cases) {
    json config = {{"devices", {no_record({{"device_id", 5}})}}};
    if (!c.reply.is_null()) config["replies"] = {{"Connect", c.reply}};
    const UsbmuxdStandIn standin(config);
    // The connection is looked at inside the run: it belongs to the run-time.
    const auto outcome = run([&]() -> asio::awaitable<LinkStatus> {
      auto connected = co_await connect_to_device_port(standin.address(), 5, 5, 62078, "Pralix");
      if (!connected) co_return connected.error();
      EXPECT_EQ(connected->label, "Pralix");
      EXPECT_TRUE(connected->has_stream());
      EXPECT_FALSE(connected->encrypted());
      co_return std::nullopt;
    }());
    EXPECT_EQ(outcome, c.expected) << c.reply.dump();
    const auto sent = standin.messages("usbmuxd");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["plist"],
              json({{"MessageType", "Connect"}, {"DeviceID", 5}, {"PortNumber", 32498}}));
    EXPECT_EQ(sent[0]["raw"].get<std::string>().substr(24, 8), "05000000");  // the tag
  }
}

TEST(Usbmuxd, ReadsPairingRecordsInEveryStoredForm) {
  for (const char* form : {"pem", "base64", "der"}) {
    const UsbmuxdStandIn standin(
        json{{"devices", {{{"device_id", 5}, {"udid", "U5"}, {"pair_record", form}}}}});
    const auto record = run(read_pair_record(standin.address(), 5, "U5"));
    ASSERT_TRUE(record) << form << ": " << record.error().detail;
    const std::pair<const char*, const SecureBytes*> certificates[] = {
        {"device", &record->DeviceCertificate},
        {"host", &record->HostCertificate},
        {"root", &record->RootCertificate}};
    for (const auto& [name, bytes] : certificates) {
      const auto der = standin.certificate_der("sha256", name);
      EXPECT_EQ(*bytes, SecureBytes(der.begin(), der.end())) << form << " " << name;
    }
    EXPECT_EQ(record->HostID, "5B1D7C1E-HOST-ID");
    EXPECT_EQ(record->SystemBUID, "30B5D1E2-SYSTEM-BUID");
    EXPECT_EQ(record->UDID, "U5");
    EXPECT_TRUE(as_text(record->HostPrivateKey).starts_with("-----BEGIN PRIVATE KEY-----"));
    const auto sent = standin.messages("usbmuxd");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["plist"], json({{"MessageType", "ReadPairRecord"}, {"PairRecordID", "U5"}}));
  }

  const UsbmuxdStandIn untrusted(
      json{{"devices", {no_record({{"device_id", 5}, {"udid", "U5"}})}}});
  const auto none = run(read_pair_record(untrusted.address(), 5, "U5"));
  EXPECT_EQ(none.error(), unexpected_response("missing PairRecordData in pair record response"));
}

TEST(Usbmuxd, LengthFaultsAndSilenceEndCleanly) {
  struct Case {
    const char* fault;
    DeviceLinkError::Kind kind;
    const char* detail;  // checked when set
  };
  const Case cases[] = {
      {"huge", DeviceLinkError::Kind::PropertyList, "packet body of 4194305 bytes is too long"},
      {"short", DeviceLinkError::Kind::PropertyList, "packet length 8 below its header"},
      {"cut", DeviceLinkError::Kind::Socket, "early eof"},
      {"silent", DeviceLinkError::Kind::Socket, "timed out"},
  };
  const ShortExchangeLimit limit;
  for (const Case& c : cases) {
    const UsbmuxdStandIn standin(json{{"faults", {{{"at", "ListDevices"}, {"kind", c.fault}}}}});
    const auto outcome = run([&]() -> asio::awaitable<std::pair<LinkStatus, LinkStatus>> {
      auto connection = co_await open_usbmuxd_socket(standin.address(), 0);
      if (!connection) co_return std::pair{connection.error(), LinkStatus()};
      const auto listed = co_await usbmuxd_list_devices(*connection);
      // The stream is not read again out of step: the next read fails at once.
      const auto again = co_await read_usbmux_packet(*connection);
      co_return std::pair{listed ? LinkStatus() : listed.error(),
                          again ? LinkStatus() : again.error()};
    }());
    ASSERT_TRUE(outcome.first) << c.fault;
    EXPECT_EQ(*outcome.first, (DeviceLinkError{c.kind, c.detail})) << c.fault;
    ASSERT_TRUE(outcome.second) << c.fault;
    EXPECT_EQ(outcome.second->kind, DeviceLinkError::Kind::Socket) << c.fault;
  }
}

TEST(Usbmuxd, AnAbsentDaemonIsASocketFailure) {
  const testing::TempDir dir;
  for (const std::string& path : {dir / "absent.sock", std::string(200, 'x')}) {
    const auto connection = run(open_usbmuxd_socket({UsbmuxdAddress::UnixSocket{path}}, 0));
    ASSERT_FALSE(connection);
    EXPECT_EQ(connection.error().kind, DeviceLinkError::Kind::Socket);
    EXPECT_EQ(device_link_error_text(connection.error()), "device socket io failed");
  }
}

}  // namespace
}  // namespace pralix::devicelink
