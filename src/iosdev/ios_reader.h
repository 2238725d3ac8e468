#pragma once

#include <asio/awaitable.hpp>
#include <chrono>
#include <nlohmann/json.hpp>
#include <vector>

#include "devicelink/usbmuxd/usbmuxd.h"
#include "inspect/inspect_env.h"
#include "iosdev/ios_device.h"

namespace pralix {

// Every iPhone and iPad attached by USB through the daemon at `address`, in the daemon's order,
// each UDID once, all read at once and the whole call within `limit`: a device not read by then
// gets the record of one whose lockdown port could not be reached ("error", "device socket io
// failed"), so silent devices cost the limit once, however many there are. A daemon that cannot
// be reached gives one record of status "no_usbmuxd"; a refused device list, or one not given in
// time, gives none. Never fails: a device's trouble shows in its own record.
asio::awaitable<std::vector<IosDevice>> ios_list_devices(devicelink::UsbmuxdAddress address,
                                                         std::chrono::milliseconds limit);

// One device: its values session, then its battery through the diagnostics relay. Every exchange
// is bounded by the device link's limit, so a device that falls silent costs one limit per
// connection and leaves the fields it did not answer empty.
asio::awaitable<IosDevice> ios_device_details(devicelink::UsbmuxdAddress address,
                                              devicelink::UsbmuxdDevice entry);

// The `ios_devices` command's body: the list on a private run-time of its own, within the
// environment's limit, as a JSON array.
nlohmann::json read_ios_devices(const InspectEnv& env);

}  // namespace pralix
