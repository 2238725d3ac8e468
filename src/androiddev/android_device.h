#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "androiddev/adb_server_watch.h"
#include "androiddev/android_battery.h"
#include "androiddev/headset_controllers.h"
#include "device/machine_ids.h"
#include "inspect/inspect_env.h"

namespace pralix {

// What a Meta Quest headset adds to its record.
struct HeadsetInfo {
  std::string horizon;  // "v" and the major Horizon OS version, or ""
  std::vector<HeadsetController> controllers;
};

// One Android phone or headset that the bridge lists. Only an "ok" record is read; the others
// ("unauthorized", "offline", "no_adb") carry their serial and status alone. A reading that
// cannot be true (a charge beyond 0–100 %, a temperature beyond −40…150 °C, memory above 4 TiB,
// more than 1,000 accounts) is none.
struct AndroidDevice {
  std::string serial;  // as the bridge lists it; "" in the no_adb record
  std::string status;  // ok, unauthorized, offline, no_adb
  std::string model_name;
  std::string model_code;
  std::string android;
  std::string security_patch;
  std::optional<std::string> serial_masked;
  std::optional<double> ram_gb;
  std::optional<double> storage_gb;
  std::optional<double> storage_free_gb;
  std::optional<AndroidBattery> battery;         // set in every "ok" record
  std::optional<std::uint32_t> google_accounts;  // none when not read
  std::optional<std::uint32_t> samsung_accounts;
  DeviceIds ids;
  std::optional<HeadsetInfo> vr;
};

// The record as a generic JSON object, so its keys (and those of its parts) come out in ascending
// order; its texts without control characters (the serial that queries the device stays as
// listed).
nlohmann::json android_device_to_value(const AndroidDevice& device);

// Runs one shell command text on the device and answers what it printed ("" for nothing); none
// when there is no answer to read (the device is gone, the query ran past its limit or printed
// more than is kept).
using DeviceQuery = std::function<std::optional<std::string>(std::string_view command)>;

// The "ok" record of one device, from its queries, each asked once in a fixed order.
AndroidDevice android_device_from(const std::string& serial, const DeviceQuery& query);

// The records of the bridge's device list, in its order, after its header line: emulators left
// out, a device in state "device" read through `read_device`, "unauthorized" and every other
// state as such; at most 128. A device listed as "(no serial number)" is not read: its record has
// serial "" and status "offline" (or "unauthorized").
std::vector<AndroidDevice> parse_adb_devices(
    std::string_view device_list,
    const std::function<AndroidDevice(const std::string& serial)>& read_device);

// One attached device read through the bridge tool at `adb`.
AndroidDevice android_device_details(const InspectEnv& env, const std::string& adb,
                                     const std::string& serial);

// Every Android device the bridge sees, as generic values; one "no_adb" record without the tool.
// Its run of the tool for the device list is told to `watch`.
nlohmann::json read_android_devices(const InspectEnv& env, AdbServerWatch& watch);

}  // namespace pralix
