#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deep/bluetooth_info.h"
#include "deep/port_info.h"
#include "deep/power_info.h"
#include "deep/wifi_info.h"
#include "inspect/inspect_env.h"
#include "util/json_writer.h"

namespace pralix {

// The details of this Mac that the summary does not carry. The default value is the empty
// record that a broken reading answers.
struct DeepInfo {
  std::optional<std::string>
      model_name;                     // the marketing name, such as "MacBook Pro (14-inch, 2023)"
  std::optional<std::string> vendor;  // "Apple" on a Mac
  std::uint64_t uptime_secs = 0;
  double mem_total_gb = 0;  // GB of 2^30 bytes, one decimal
  double mem_used_gb = 0;
  double swap_used_gb = 0;
  std::optional<PowerInfo> power;
  std::optional<WifiInfo> wifi;
  std::optional<BluetoothInfo> bluetooth;
  std::vector<PortInfo> ports;
  bool soldered = false;  // memory and storage cannot be upgraded: always `apple_silicon`
  bool apple_silicon = false;
};

void write(JsonWriter& w, const DeepInfo& d);

// Seconds from the boot time to now; 0 when the boot time is unknown or later than now.
std::uint64_t uptime_secs(std::chrono::system_clock::time_point now,
                          std::optional<std::int64_t> boot_time_secs);

// The first non-empty "product-name" of `ioreg -r -d 1 -k product-name`.
std::optional<std::string> parse_product_name(std::string_view ioreg_text);

DeepInfo read_deep_info(const InspectEnv& env);

}  // namespace pralix
