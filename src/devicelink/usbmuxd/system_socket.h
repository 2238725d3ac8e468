#pragma once

#include <string_view>

namespace pralix::devicelink {

// Where the system's USB multiplexing daemon listens. Apart from the daemon's connections, so
// that the settings which name it need no networking headers.
inline constexpr std::string_view kSystemUsbmuxdSocket = "/var/run/usbmuxd";

}  // namespace pralix::devicelink
