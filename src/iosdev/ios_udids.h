#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "devicelink/usbmuxd/usbmuxd.h"
#include "inspect/inspect_env.h"

namespace pralix {

// The daemon that the environment names.
devicelink::UsbmuxdAddress usbmuxd_address(const InspectEnv& env);

// The UDIDs of the devices that the daemon reaches over USB, in its order; a UDID listed again
// directly after itself counts once.
std::vector<std::string> usb_udids(const std::vector<devicelink::UsbmuxdDevice>& devices);

// The UDIDs of the iPhones and iPads attached by USB, from the multiplexing daemon at `address`
// on a connection of its own, the whole exchange within `limit`; none when the daemon cannot be
// reached, refuses the list or has not given it in time.
asio::awaitable<std::vector<std::string>> ios_list_udids(devicelink::UsbmuxdAddress address,
                                                         std::chrono::milliseconds limit);

}  // namespace pralix
