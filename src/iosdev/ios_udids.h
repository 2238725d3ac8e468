#pragma once

#include <asio/awaitable.hpp>
#include <string>
#include <vector>

#include "device/inspect_env.h"
#include "devicelink/usbmuxd/usbmuxd.h"

namespace pralix {

// The UDIDs of the daemon's USB entries in its order, an entry that repeats the one just before
// it left out; network and unknown entries give none.
std::vector<std::string> usb_udids(const std::vector<devicelink::UsbmuxdDevice>& attached);

// The UDIDs of the iPhones and iPads attached by USB, from the daemon's device list alone: the
// devices themselves are not asked. None when the daemon cannot be reached or refuses the list.
asio::awaitable<std::vector<std::string>> ios_list_udids(devicelink::UsbmuxdAddress address);

// The same on a private run-time of its own, inside the blocking work of plug detection.
std::vector<std::string> ios_list_udids(const InspectEnv& env);

}  // namespace pralix
