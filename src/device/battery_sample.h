#pragma once

#include <optional>
#include <string_view>

#include "inspect/inspect_env.h"
#include "util/json_writer.h"

namespace pralix {

// One quick reading of the battery, cheap enough to take every few seconds.
struct BatterySample {
  float pct = 0;  // charge in percent
  bool plugged = false;
  std::optional<float> watts;    // drawn from the battery while it discharges, one decimal
  std::optional<float> full_wh;  // energy of a full charge, one decimal
};

void write(JsonWriter& w, const BatterySample& s);

// From `ioreg -rn AppleSmartBattery -l`; nothing without a CurrentCapacity (no battery).
std::optional<BatterySample> parse_battery_sample(std::string_view ioreg_text);

std::optional<BatterySample> read_battery_sample(const InspectEnv& env);

}  // namespace pralix
