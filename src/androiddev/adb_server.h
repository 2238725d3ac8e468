#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pralix {

// The bridge tool's own server, which keeps the device list: the tool asks it over a local TCP
// port in the host protocol, where a request is its text after four hex digits giving the
// text's length, and the server answers "OKAY" or "FAIL" followed by a text framed the same way.

// The request for `service`, such as "host:devices-l"; none for a text too long to frame.
std::optional<std::string> adb_host_request(std::string_view service);
// The length that four hex digits give; none for anything else.
std::optional<std::size_t> adb_host_length(std::string_view digits);

// Asks the server on 127.0.0.1 at `port` for the long device list: the device lines as
// `adb devices -l` prints them after its header, or none when nothing listens there or the
// server refused the request, broke off or had not answered within `limit`, one deadline for the
// whole exchange.
asio::awaitable<std::optional<std::string>> adb_server_devices(std::uint16_t port,
                                                               std::chrono::milliseconds limit);

// Sends the server at `port` its "host:kill" request, which ends it, within `limit`; false when
// nothing took the request.
asio::awaitable<bool> adb_server_kill(std::uint16_t port, std::chrono::milliseconds limit);

}  // namespace pralix
