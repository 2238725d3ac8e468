/*
 * Checks how parse_power merges two sources, the power section of the system_profiler document and
 * the text of the battery registry. The profiler items bring the charger, its watts and the
 * charge, and the registry adds capacities and voltage and can also report the charger. When
 * neither holds anything useful the result is null.
 */
#include "deep/power_info.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

using nlohmann::json;

std::string power_json(const char* power_items, std::optional<std::string> registry) {
  const json document = {{"SPPowerDataType", json::parse(power_items)}};
  return to_json(parse_power(document, registry));
}

TEST(PowerInfo, ChargerChargeAndRegistry) {
  struct Case {
    const char* what;
    const char* items;
    // nullopt means that there is no registry text at all, which differs from text without useful
    // entries.
    std::optional<std::string> registry;
    const char* power;
  };
  // Only upper-case TRUE counts as charging, and the charge must be a number that is not negative.
  // Each charge entry replaces the one before it completely: the second one lacks the charging
  // flag, so charging falls back to false while the charge goes from 12 to 85. Watts are read from
  // text, so "+140" gives 140 and the number 96 gives null.
  const Case cases[] = {
      {"nothing to go by", R"([{"_name": "sppower_information"}])", "\"ExternalConnected\" = No\n",
       "null"},
      {"a connected charger alone",
       R"([{"_name": "sppower_ac_charger_information",
            "sppower_battery_charger_connected": "TRUE", "sppower_ac_charger_watts": "+140"}])",
       std::nullopt,
       R"({"charger_connected":true,"charging":false,"charger_watts":140,"charge_pct":null,)"
       R"("full_mah":null,"design_mah":null,"voltage_v":null})"},
      {"charge information of other types counts as seen",
       R"([{"sppower_battery_charge_info": "none"},
           {"sppower_battery_charge_info": {"sppower_battery_is_charging": "true",
                                            "sppower_battery_state_of_charge": "85"}}])",
       std::nullopt,
       R"({"charger_connected":false,"charging":false,"charger_watts":null,"charge_pct":null,)"
       R"("full_mah":null,"design_mah":null,"voltage_v":null})"},
      {"a later element overwrites an earlier one; watts only as digits",
       R"([{"sppower_battery_charge_info": {"sppower_battery_is_charging": "TRUE",
                                            "sppower_battery_state_of_charge": 12}},
           {"sppower_battery_charge_info": {"sppower_battery_state_of_charge": 85}},
           {"_name": "sppower_ac_charger_information", "sppower_ac_charger_watts": 96}])",
       std::nullopt,
       R"({"charger_connected":false,"charging":false,"charger_watts":null,"charge_pct":85,)"
       R"("full_mah":null,"design_mah":null,"voltage_v":null})"},
      {"the registry brings the charger, capacities and voltage", R"([])",
       "\"ExternalConnected\" = Yes\n\"DesignCapacity\" = 4382\n\"AppleRawMaxCapacity\" = 4011\n"
       "\"Voltage\" = 11250\n",
       R"({"charger_connected":true,"charging":false,"charger_watts":null,"charge_pct":null,)"
       R"("full_mah":4011,"design_mah":4382,"voltage_v":11.3})"},
      {"the raw voltage first; a later digit run after a word",
       R"([{"sppower_battery_charge_info": {"sppower_battery_state_of_charge": -1}}])",
       "\"DesignCapacity\" = No\n\"DesignCapacity\" = 5103\n\"AppleRawMaxCapacity\" = "
       "99999999999\n\"AppleRawBatteryVoltage\" = 12345\n\"Voltage\" = 11000\n",
       R"({"charger_connected":false,"charging":false,"charger_watts":null,"charge_pct":null,)"
       R"("full_mah":null,"design_mah":5103,"voltage_v":12.3})"},
  };
  // Registry voltages are in millivolts and come out in volts with one decimal: 11250 becomes 11.3
  // and 12345 becomes 12.3. A capacity of 99999999999 is out of range and gives null.
  for (const auto& c : cases) EXPECT_EQ(power_json(c.items, c.registry), c.power) << c.what;
  // A null document must be accepted like one without a power section.
  EXPECT_EQ(to_json(parse_power(nullptr, std::nullopt)), "null");
}

}  // namespace
}  // namespace pralix
