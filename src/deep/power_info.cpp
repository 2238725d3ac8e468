/*
 * Merges two views of the power supply into one record. The profiler's JSON gives the charging
 * state, percentage and charger, and the registry text gives the capacities and voltage. The
 * registry is read second and can turn charger_connected on but not off.
 */
#include "deep/power_info.h"

#include "device/ioreg.h"
#include "device/tool_json.h"
#include "util/numbers.h"

namespace pralix {

using nlohmann::json;

void write(JsonWriter& w, const PowerInfo& p) {
  w.begin_object();
  w.field("charger_connected", p.charger_connected)
      .field("charging", p.charging)
      .field("charger_watts", p.charger_watts)
      .field("charge_pct", p.charge_pct)
      .field("full_mah", p.full_mah)
      .field("design_mah", p.design_mah)
      .field("voltage_v", p.voltage_v);
  w.end_object();
}

std::optional<PowerInfo> parse_power(const json& document,
                                     const std::optional<std::string>& registry) {
  PowerInfo power;
  bool charge_seen = false;
  const json* items = json_member(document, "SPPowerDataType");
  if (items && items->is_array()) {
    for (const json& item : *items) {
      if (!item.is_object()) continue;
      if (const json* charge = json_member(item, "sppower_battery_charge_info")) {
        // Set before the type check, so charge information that is present but not an object still
        // counts as found.
        charge_seen = true;
        if (charge->is_object()) {
          // Comparing an optional with text is false when the optional is empty, so a missing
          // member reads as not charging.
          power.charging = json_text_member(*charge, "sppower_battery_is_charging") == "TRUE";
          power.charge_pct = json_u32_member(*charge, "sppower_battery_state_of_charge");
        }
      }
      if (json_text_member(item, "_name") == "sppower_ac_charger_information") {
        power.charger_connected =
            json_text_member(item, "sppower_battery_charger_connected") == "TRUE";
        const auto watts = json_text_member(item, "sppower_ac_charger_watts");
        power.charger_watts = watts ? parse_u32(*watts) : std::nullopt;
      }
    }
  }
  if (registry) {
    power.design_mah = ioreg_u32_value(*registry, "DesignCapacity");
    power.full_mah = ioreg_u32_value(*registry, "AppleRawMaxCapacity");
    // The raw battery voltage wins over the general one. Below, the 64-bit 50ull keeps the
    // rounding sum from wrapping for values near the 32-bit limit.
    auto millivolts = ioreg_u32_value(*registry, "AppleRawBatteryVoltage");
    if (!millivolts) millivolts = ioreg_u32_value(*registry, "Voltage");
    // Tenths of a volt, halves away from zero, in whole numbers so that 11250 mV reads 11.3.
    if (millivolts) power.voltage_v = static_cast<double>((*millivolts + 50ull) / 100) / 10;
    if (registry->find("\"ExternalConnected\" = Yes") != std::string::npos) {
      power.charger_connected = true;
    }
  }
  // Capacities or a voltage from the registry are not enough on their own to produce a record.
  if (!charge_seen && !power.charger_connected) return std::nullopt;
  return power;
}

}  // namespace pralix
