#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace pralix {

// A phone's battery as `dumpsys battery` and the battery statistics report it.
struct AndroidBattery {
  std::optional<float> level_pct;
  bool charging = false;
  std::optional<float> temp_c;
  std::optional<float> health_pct;  // at most 100, one decimal
  bool health_est = false;          // estimated from the charge counter, not the maker's figure
  std::optional<std::uint32_t> cycles;
  std::optional<std::uint32_t> design_mah;
  std::string status = "unknown";  // good, overheat, dead, over_voltage, failure, cold, unknown
};

// From the output of `dumpsys battery` and the battery statistics' "Capacity:" line.
AndroidBattery android_battery_from(std::string_view battery_output,
                                    std::string_view capacity_line);

nlohmann::json android_battery_to_value(const AndroidBattery& battery);

}  // namespace pralix
