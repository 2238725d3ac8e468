/*
 * Turns the daemon's device list into devices in two stages: the property list is first checked
 * and copied into plain entries, then each entry's connection type becomes a USB, network or
 * unknown connection. A fault in the first stage fails the whole list, while the second answers
 * for one entry alone. Network addresses arrive as raw socket address bytes, whose leading bytes
 * tell the family.
 */
#include "devicelink/usbmuxd/des.h"

#include <array>
#include <cstdio>
#include <limits>

namespace pralix::devicelink {
namespace {

DeviceLinkError list_schema_error(const std::string& what) {
  return {DeviceLinkError::Kind::PropertyList, "device list: " + what};
}

DeviceLinkError address_error(const char* text) {
  return {DeviceLinkError::Kind::UnexpectedResponse, text};
}

UnknownConnection unknown_network(std::uint8_t byte) {
  char text[16];
  std::snprintf(text, sizeof text, "Network %02X", unsigned(byte));
  return {text};
}

LinkResult<DeviceConnectionType> network_connection(const std::optional<plist::Bytes>& address) {
  if (!address) return address_error("network device missing NetworkAddress field");
  const plist::Bytes& b = *address;
  // The switch below reads b[0] and b[1] on the strength of this check; each family then asks for
  // its own full length.
  if (b.size() < 8) return address_error("network address too short, expected at least 8 bytes");
  const auto ipv4 = [&]() -> LinkResult<DeviceConnectionType> {
    if (b.size() < 16) return address_error("IPv4 network address too short, expected 16 bytes");
    // Bytes 2 and 3 are the port, which is left out. Bytes C0 A8 01 05 at 4 to 7 give 192.168.1.5.
    return DeviceConnectionType(NetworkConnection{
        asio::ip::address_v4(asio::ip::address_v4::bytes_type{b[4], b[5], b[6], b[7]})});
  };
  const auto ipv6 = [&]() -> LinkResult<DeviceConnectionType> {
    if (b.size() < 28) return address_error("IPv6 network address too short, expected 28 bytes");
    asio::ip::address_v6::bytes_type octets;
    // The address follows the port and the flow information, so it fills bytes 8 to 23; the scope
    // in the last four bytes is not copied.
    std::copy(b.begin() + 8, b.begin() + 24, octets.begin());
    return DeviceConnectionType(NetworkConnection{asio::ip::address_v6(octets)});
  };
  // Two layouts: the family first (2 or 30), or the structure's length (16 or 28) and then it.
  switch (b[0]) {
    case 2:
      return ipv4();
    case 16:
      // A leading 16 is a length, so the family is the second byte: 10 02 is read as IPv4, while
      // 10 1E becomes the unknown connection "Network 1E".
      if (b[1] == 2) return ipv4();
      return DeviceConnectionType(unknown_network(b[1]));
    case 28:
      if (b[1] == 30) return ipv6();
      return DeviceConnectionType(unknown_network(b[1]));
    case 30:
      return ipv6();
    default:
      return DeviceConnectionType(unknown_network(b[0]));
  }
}

}  // namespace

LinkResult<std::vector<DeviceListEntry>> decode_device_list(const plist::Dictionary& reply) {
  const auto* list = reply.get<plist::Array>("DeviceList");
  if (!list) return list_schema_error("no DeviceList array");
  std::vector<DeviceListEntry> entries;
  for (const plist::Value& item : *list) {
    // Tested before the entry is decoded, so a malformed entry past the limit cannot fail the
    // list.
    if (entries.size() == kMostListedDevices) break;
    const auto* entry = item.get_if<plist::Dictionary>();
    if (!entry) return list_schema_error("an entry is no dictionary");
    const auto* id = entry->get<plist::Integer>("DeviceID");
    const auto id_value = id ? id->as_u64() : std::nullopt;
    if (!id_value || *id_value > std::numeric_limits<std::uint32_t>::max()) {
      return list_schema_error("DeviceID missing or beyond 32 bits");
    }
    const auto* properties = entry->get<plist::Dictionary>("Properties");
    if (!properties) return list_schema_error("no Properties dictionary");
    const auto* type = properties->get<std::string>("ConnectionType");
    const auto* serial = properties->get<std::string>("SerialNumber");
    if (!type || !serial) return list_schema_error("ConnectionType or SerialNumber missing");
    std::optional<plist::Bytes> address;
    // A missing address is accepted at this stage, since only network entries need one;
    // device_from_list_entry reports it for those.
    if (const plist::Value* value = properties->find("NetworkAddress")) {
      const auto* data = value->get_if<plist::Bytes>();
      if (!data) return list_schema_error("NetworkAddress is no data");
      address = *data;
    }
    entries.push_back({std::uint32_t(*id_value), *type, *serial, std::move(address)});
  }
  return entries;
}

LinkResult<UsbmuxdDevice> device_from_list_entry(const DeviceListEntry& entry) {
  UsbmuxdDevice device{.device_id = entry.device_id, .udid = entry.serial_number};
  if (entry.connection_type == "USB") {
    device.connection = UsbConnection{};
  } else if (entry.connection_type == "Network") {
    auto connection = network_connection(entry.network_address);
    if (!connection) return std::move(connection.error());
    device.connection = std::move(*connection);
  } else {
    // An unfamiliar type is no error: its text is kept, and the device stays usable by its number
    // and serial.
    device.connection = UnknownConnection{entry.connection_type};
  }
  return device;
}

}  // namespace pralix::devicelink
