#pragma once

#include <asio/awaitable.hpp>
#include <optional>
#include <string>

#include "devicelink/device_connection.h"
#include "devicelink/provider/provider.h"
#include "plist/value.h"

namespace pralix::devicelink {

inline constexpr const char* kDiagnosticsRelayService = "com.apple.mobile.diagnostics_relay";

// The relay's service connection: a second lockdown connection with a session of its own starts
// the service and is closed once the service connection is open (and, when the service asks
// for it, upgraded to TLS with the pairing record fetched again).
asio::awaitable<LinkResult<DeviceConnection>> open_diagnostics_relay(
    const DeviceProvider& provider);

// The registry entry of the named I/O registry entry ("AppleSmartBattery" for the battery):
// nothing when the reply carries no such dictionary; an error when its Status is not "Success".
asio::awaitable<LinkResult<std::optional<plist::Dictionary>>> diagnostics_relay_ioregistry(
    DeviceConnection& relay, std::string entry_name);

// Ends the relay's conversation.
asio::awaitable<LinkStatus> diagnostics_relay_goodbye(DeviceConnection& relay);

}  // namespace pralix::devicelink
