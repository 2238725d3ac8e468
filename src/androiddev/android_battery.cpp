#include "androiddev/android_battery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include "androiddev/android_text.h"
#include "util/json_writer.h"
#include "util/plausible.h"
#include "util/rounding.h"

namespace pralix {
namespace {

// The battery service's health codes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kHealthWords = {{
    {"2", "good"},
    {"3", "overheat"},
    {"4", "dead"},
    {"5", "over_voltage"},
    {"6", "failure"},
    {"7", "cold"},
}};

std::optional<double> number_of(std::string_view output, std::string_view key) {
  return parse_number_text(dumpsys_line_value(output, key));
}

std::optional<float> as_f32(std::optional<double> value) {
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

// Clamped to the unsigned 32-bit range and truncated.
std::uint32_t whole_u32(double value) {
  constexpr double kMost = std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(std::clamp(value, 0.0, kMost));
}

bool is_charging(std::string_view output) {
  for (const char* source : {"AC powered", "USB powered", "Wireless powered"}) {
    if (dumpsys_line_value(output, source) == "true") return true;
  }
  return false;
}

std::string health_word(std::string_view output) {
  const auto code = dumpsys_line_value(output, "health");
  for (const auto& [value, word] : kHealthWords) {
    if (code == value) return std::string(word);
  }
  return "unknown";
}

std::optional<std::uint32_t> cycle_count(std::string_view output) {
  const auto counter = number_of(output, "cycle count");
  if (counter && *counter > 0) return whole_u32(*counter);
  const auto usage = number_of(output, "mSavedBatteryUsage");
  if (usage && *usage > 0) return whole_u32(std::round(*usage / 100));
  return std::nullopt;
}

// The health figures a battery can have, in percent of its design capacity: a new one may hold
// somewhat more than it; an estimate below the lowest says more about the counter than the cell.
constexpr double kHighestHealthPct = 110;
constexpr double kLowestEstimatedHealthPct = 40;
// Below this charge level the counter is too small a part of the whole to estimate from.
constexpr double kLowestLevelForEstimatePct = 20;

// The maker's own health figure, else an estimate from the charge counter against the design
// capacity; a figure outside its plausible range is dropped.
struct Health {
  double pct;
  bool estimated;
};
std::optional<Health> battery_health(std::string_view output, std::optional<double> level,
                                     std::optional<double> design) {
  const auto asoc = number_of(output, "mSavedBatteryAsoc");
  if (asoc && *asoc > 0 && *asoc <= kHighestHealthPct) return Health{*asoc, false};
  const auto charge_uah = number_of(output, "Charge counter");
  if (!charge_uah || !(*charge_uah > 0) || !level || !(*level >= kLowestLevelForEstimatePct) ||
      !design || !(*design > 0)) {
    return std::nullopt;
  }
  const double full_mah = (*charge_uah / 1000) / (*level / 100);
  const double health = full_mah / *design * 100;
  if (!(health >= kLowestEstimatedHealthPct && health <= kHighestHealthPct)) return std::nullopt;
  return Health{health, true};
}

}  // namespace

AndroidBattery android_battery_from(std::string_view battery_output,
                                    std::string_view capacity_line) {
  AndroidBattery battery;
  // A level that cannot be true is no reading, for the health estimate too.
  const auto level = plausible_charge(number_of(battery_output, "level"));
  battery.level_pct = as_f32(level);
  battery.charging = is_charging(battery_output);
  battery.status = health_word(battery_output);
  battery.cycles = cycle_count(battery_output);

  auto design = batterystats_field_value(capacity_line, "Typical");
  if (!design) design = batterystats_field_value(capacity_line, "Capacity");
  if (design && *design > 0) battery.design_mah = whole_u32(*design);

  if (const auto health = battery_health(battery_output, level, design)) {
    battery.health_pct = static_cast<float>(round1(std::min(health->pct, 100.0)));
    battery.health_est = health->estimated;
  }
  if (const auto tenths = number_of(battery_output, "temperature")) {
    battery.temp_c = plausible_battery_temp(std::optional(static_cast<float>(*tenths / 10)));
  }
  return battery;
}

nlohmann::json android_battery_to_value(const AndroidBattery& battery) {
  return {{"level_pct", value_or_null(battery.level_pct)},
          {"charging", battery.charging},
          {"temp_c", value_or_null(battery.temp_c)},
          {"health_pct", value_or_null(battery.health_pct)},
          {"health_est", battery.health_est},
          {"cycles", value_or_null(battery.cycles)},
          {"design_mah", value_or_null(battery.design_mah)},
          {"status", battery.status}};
}

}  // namespace pralix
