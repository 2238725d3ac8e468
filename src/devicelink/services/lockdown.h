#pragma once

#include <asio/awaitable.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "devicelink/device_connection.h"
#include "devicelink/pairing_record.h"
#include "plist/value.h"

namespace pralix::devicelink {

// The device's lockdown service port.
inline constexpr std::uint16_t kLockdownPort = 62078;
// Messages announced longer than this are refused unread: 4 MiB, far above the largest reply of
// a device (its battery registry), and small enough that reading one costs little.
inline constexpr std::size_t kMaxLockdownMessage = 4u << 20;

// One message: a 4-byte big-endian length, then the dictionary as an XML property list.
asio::awaitable<LinkStatus> lockdown_send_plist(DeviceConnection& connection,
                                                const plist::Dictionary& message);

// One reply's dictionary, or the error the device reports in it ("Error" as a text, or as an
// integer with its "ErrorString").
asio::awaitable<LinkResult<plist::Dictionary>> lockdown_read_reply(DeviceConnection& connection);

// The kind for a known lockdown error text, or nothing for any other text.
std::optional<DeviceLinkError> map_lockdown_error(std::string_view text,
                                                  const plist::Dictionary& reply);

// The reply's "Value" (of any type) for the key and domain, each only when given.
asio::awaitable<LinkResult<plist::Value>> lockdown_get_value(DeviceConnection& connection,
                                                             std::optional<std::string> key,
                                                             std::optional<std::string> domain);

// StartSession with the record's HostID and SystemBUID, then the TLS upgrade: from then on every
// message on the connection is encrypted.
asio::awaitable<LinkStatus> lockdown_start_session(DeviceConnection& connection,
                                                   const PairingRecord& record);

// A started service: its port and whether it expects TLS.
struct ServiceEndpoint {
  std::uint16_t port = 0;
  bool tls = false;
};
asio::awaitable<LinkResult<ServiceEndpoint>> lockdown_start_service(DeviceConnection& connection,
                                                                    std::string service);

}  // namespace pralix::devicelink
