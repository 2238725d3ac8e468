/*
 * Takes a quick battery reading from the registry text that ioreg prints. read_battery_sample runs
 * the tool and parse_battery_sample does the arithmetic, so the parsing can be used on any text.
 * Power and energy are derived from current, capacity and voltage, and stay absent when an input
 * is missing or unusable.
 */
#include "device/battery_sample.h"

#include "device/ioreg.h"
#include "util/rounding.h"

namespace pralix {
namespace {

std::optional<float> integer_as_float(std::string_view text, std::string_view key) {
  const auto value = ioreg_value_integer(text, key);
  if (!value) return std::nullopt;
  return static_cast<float>(*value);
}

}  // namespace

void write(JsonWriter& w, const BatterySample& s) {
  w.begin_object();
  w.field("pct", s.pct)
      .field("plugged", s.plugged)
      .field("watts", s.watts)
      .field("full_wh", s.full_wh);
  w.end_object();
}

std::optional<BatterySample> parse_battery_sample(std::string_view text) {
  const auto current_capacity = integer_as_float(text, "CurrentCapacity");
  if (!current_capacity) return std::nullopt;
  BatterySample s;
  s.pct = registry_charge_pct(*current_capacity, integer_as_float(text, "MaxCapacity"));
  s.plugged = ioreg_value_text(text, "ExternalConnected") == "Yes";

  // A missing voltage becomes 0, which the volts > 0 tests below treat as unknown.
  const float volts = integer_as_float(text, "Voltage").value_or(0.0f) / 1000.0f;
  auto milliamps = integer_as_float(text, "InstantAmperage");
  if (!milliamps) milliamps = integer_as_float(text, "Amperage");
  if (milliamps) {
    const float amps = *milliamps / 1000.0f;
    // A negative current means discharging: -1500 mA at 12000 mV gives 1.5 * 12 = 18 W.
    if (amps < 0 && !s.plugged && volts > 0) s.watts = round1(-amps * volts);
  }

  auto capacity = integer_as_float(text, "AppleRawMaxCapacity");
  if (!capacity) capacity = integer_as_float(text, "NominalChargeCapacity");
  if (capacity && *capacity > 0 && volts > 0) {
    // Uses the present voltage: 5000 mAh at 12000 mV gives 60 Wh.
    s.full_wh = round1(volts * (*capacity / 1000.0f));
  }
  return s;
}

std::optional<BatterySample> read_battery_sample(const InspectEnv& env) {
  const auto text = env.run_tool("ioreg", {"-rn", "AppleSmartBattery", "-l"});
  return text ? parse_battery_sample(*text) : std::nullopt;
}

}  // namespace pralix
