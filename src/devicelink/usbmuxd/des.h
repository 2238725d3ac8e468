#pragma once

#include <asio/ip/address.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "devicelink/device_link_error.h"
#include "plist/value.h"

namespace pralix::devicelink {

// How the daemon reaches a device.
struct UsbConnection {
  friend bool operator==(const UsbConnection&, const UsbConnection&) = default;
};
struct NetworkConnection {
  asio::ip::address address;  // no port
  friend bool operator==(const NetworkConnection&, const NetworkConnection&) = default;
};
struct UnknownConnection {
  std::string text;  // the daemon's type text, or "Network " and a hexadecimal byte
  friend bool operator==(const UnknownConnection&, const UnknownConnection&) = default;
};
using DeviceConnectionType = std::variant<UsbConnection, NetworkConnection, UnknownConnection>;

// One attached device as the daemon lists it.
struct UsbmuxdDevice {
  std::uint32_t device_id = 0;  // the daemon's number, used as DeviceID in Connect
  std::string udid;             // its SerialNumber
  DeviceConnectionType connection;
  friend bool operator==(const UsbmuxdDevice&, const UsbmuxdDevice&) = default;
};

// One entry of a ListDevices reply, decoded.
struct DeviceListEntry {
  std::uint32_t device_id = 0;
  std::string connection_type;
  std::string serial_number;
  std::optional<plist::Bytes> network_address;
};

// The most entries of a device list that are read: a USB bus carries at most 127 devices, so a
// longer list is not a real daemon's and its further entries are not looked at.
inline constexpr std::size_t kMostListedDevices = 128;

// The first kMostListedDevices entries of a ListDevices reply, in the daemon's order. A missing
// required key, a value of another type or a DeviceID beyond 32 bits in one of them fails the
// whole list as PropertyList.
LinkResult<std::vector<DeviceListEntry>> decode_device_list(const plist::Dictionary& reply);

// The device of one entry; a network entry whose address cannot be read fails with
// UnexpectedResponse (and is then dropped from the list).
LinkResult<UsbmuxdDevice> device_from_list_entry(const DeviceListEntry& entry);

}  // namespace pralix::devicelink
