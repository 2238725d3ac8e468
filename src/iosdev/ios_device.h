#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "device/machine_ids.h"
#include "devicelink/device_link_error.h"
#include "plist/value.h"

namespace pralix {

// The battery as the device's power registry describes it.
struct IosBattery {
  std::optional<std::uint32_t> cycles;
  std::optional<std::uint32_t> design_mah;  // only above 0
  std::optional<std::uint32_t> full_mah;    // only above 0
  std::optional<float> health_pct;          // full of design, at most 100, one decimal
  std::optional<float> level_pct;
  bool charging = false;
  std::optional<float> temp_c;  // one decimal
};

// One iPhone or iPad attached by USB, as far as it could be read.
struct IosDevice {
  std::string udid;
  std::string status = "error";  // "ok", "locked", "error" or "no_usbmuxd"
  std::string name;
  std::string product_type;
  std::string model_name;
  std::string ios;  // "iOS 17.5", "iPadOS 17.5", or empty without a version
  std::optional<std::string> serial_masked;
  std::optional<double> storage_gb;
  std::optional<double> storage_free_gb;
  std::optional<IosBattery> battery;
  std::string detail;  // the error's text when the status is "error"
  DeviceIds ids;
};

// The record as a generic JSON object (keys in ascending order, f32 figures as their exact
// double), its texts without control characters.
nlohmann::json ios_device_to_value(const IosDevice& device);

// The value of a GetValue answer when it is a text; "" for any other value or a failure.
std::string lockdown_value_text(const devicelink::LinkResult<plist::Value>& answer);

// A byte count of the disk-usage domain in GB of 10^9 bytes, one decimal; nothing for a missing
// entry or one that is no integer within the signed 64-bit range.
std::optional<double> disk_usage_gb(const plist::Dictionary& domain, std::string_view key);

// The battery of an "AppleSmartBattery" registry entry; absent or mistyped keys give nulls, and so
// do a charge level beyond 0–100 % and a temperature beyond −40…150 °C.
IosBattery battery_from_registry(const plist::Dictionary& registry);

}  // namespace pralix
