#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "util/json_writer.h"

namespace pralix {

// The charger and the battery's charge state.
struct PowerInfo {
  bool charger_connected = false;
  bool charging = false;
  std::optional<std::uint32_t> charger_watts;
  std::optional<std::uint32_t> charge_pct;
  std::optional<std::uint32_t> full_mah;
  std::optional<std::uint32_t> design_mah;
  std::optional<double> voltage_v;  // one decimal
};

void write(JsonWriter& w, const PowerInfo& p);

// From the "SPPowerDataType" list of the profiler document and the text of
// `ioreg -rn AppleSmartBattery -l` (nothing when it gave none). Nothing when neither charge
// information nor a connected charger was found.
std::optional<PowerInfo> parse_power(const nlohmann::json& document,
                                     const std::optional<std::string>& battery_registry);

}  // namespace pralix
