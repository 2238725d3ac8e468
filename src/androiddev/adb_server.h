#pragma once

#include <asio/awaitable.hpp>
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

// What the server at a port answered for the long device list.
struct AdbServerList {
  bool reached = false;  // false: nothing listens there, so no server runs
  // The device lines as `adb devices -l` prints them after its header; empty when the server
  // refused the request, broke off or went silent.
  std::string lines;
};

// Asks the server on 127.0.0.1 at `port` for the long device list, each step within the device
// link's exchange limit.
asio::awaitable<AdbServerList> adb_server_devices(std::uint16_t port);

}  // namespace pralix
