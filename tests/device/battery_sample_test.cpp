/*
 * Checks how the text of the battery's registry entry becomes a sample of charge, plug state,
 * power draw and full capacity. The first test feeds hand-built texts straight to the parser,
 * including ones with missing or unusable properties. The second registers such a text as the
 * answer of a fake ioreg and runs the battery_sample command, which covers the tool's arguments
 * and the JSON form as well.
 */
#include "device/battery_sample.h"

#include <gtest/gtest.h>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/fake_tools.h"

namespace pralix {
namespace {

// Top-level properties of `ioreg -rn AppleSmartBattery -l`, one a line.
std::string registry(std::initializer_list<std::pair<const char*, const char*>> properties) {
  // Builds the text with each property on its own line at the indentation of the top level.
  std::string text = "+-o AppleSmartBattery  <class AppleSmartBattery>\n    {\n";
  for (const auto& [key, value] : properties) {
    text += std::string("      \"") + key + "\" = " + value + "\n";
  }
  return text + "    }\n";
}

TEST(BatterySample, FromTheRegistry) {
  struct Case {
    const char* what;
    std::string text;
    float pct;
    bool plugged;
    std::optional<float> watts, full_wh;
  };
  // Millivolts times milliamperes over a million give watts: 12000 × 1500 is 18.0 W. Millivolts
  // times mAh give watt-hours the same way: 12000 × 4500 is 54.0. Watts are present only when
  // unplugged with a negative current. The value 18446744073709550616 is 2^64 - 1000, a -1000
  // printed as unsigned; it is not converted back, and Amperage is read instead. For the Intel
  // charge, 3021 / 4382 is 68.9 %, rounded to 69.
  const Case cases[] = {
      {"discharging",
       registry({{"CurrentCapacity", "85"},
                 {"MaxCapacity", "100"},
                 {"Voltage", "12000"},
                 {"InstantAmperage", "-1500"},
                 {"ExternalConnected", "No"},
                 {"AppleRawMaxCapacity", "4500"}}),
       85, false, 18.0f, 54.0f},
      {"plugged in",
       registry({{"CurrentCapacity", "85"},
                 {"Voltage", "12000"},
                 {"InstantAmperage", "-1500"},
                 {"ExternalConnected", "Yes"}}),
       85, true, std::nullopt, std::nullopt},
      {"unsigned instant current falls back to Amperage",
       registry({{"CurrentCapacity", "40"},
                 {"Voltage", "11500"},
                 {"InstantAmperage", "18446744073709550616"},
                 {"Amperage", "-1000"}}),
       40, false, 11.5f, std::nullopt},
      {"15.375 W rounds up",
       registry({{"CurrentCapacity", "40"}, {"Voltage", "12300"}, {"InstantAmperage", "-1250"}}),
       40, false, 15.4f, std::nullopt},
      {"charging",
       registry({{"CurrentCapacity", "40"},
                 {"Voltage", "12300"},
                 {"InstantAmperage", "2000"},
                 {"ExternalConnected", "no"}}),
       40, false, std::nullopt, std::nullopt},
      {"raw capacity",
       registry({{"CurrentCapacity", "90"}, {"Voltage", "12600"}, {"AppleRawMaxCapacity", "4500"}}),
       90, false, std::nullopt, 56.7f},
      {"nominal capacity",
       registry(
           {{"CurrentCapacity", "90"}, {"Voltage", "12600"}, {"NominalChargeCapacity", "4500"}}),
       90, false, std::nullopt, 56.7f},
      {"no capacity",
       registry({{"CurrentCapacity", "90"}, {"Voltage", "12600"}, {"AppleRawMaxCapacity", "0"}}),
       90, false, std::nullopt, std::nullopt},
      {"no voltage",
       registry({{"CurrentCapacity", "90"},
                 {"InstantAmperage", "-1500"},
                 {"AppleRawMaxCapacity", "4500"}}),
       90, false, std::nullopt, std::nullopt},
      {"only the charge", registry({{"CurrentCapacity", "85"}}), 85, false, std::nullopt,
       std::nullopt},
      // An Intel Mac gives the charge in mAh against MaxCapacity.
      {"Intel mAh", registry({{"CurrentCapacity", "3021"}, {"MaxCapacity", "4382"}}), 69, false,
       std::nullopt, std::nullopt},
      {"top level before nested",
       "      \"Voltage\" = 12000\n      \"BatteryData\" = {\"Voltage\" = 9000}\n"
       "      \"CurrentCapacity\" = 50\n      \"InstantAmperage\" = -1000\n",
       50, false, 12.0f, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto s = parse_battery_sample(c.text);
    // An ASSERT, since the lines below dereference the sample.
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->pct, c.pct);
    EXPECT_EQ(s->plugged, c.plugged);
    // Exact comparison of floats works here because the expected figures are rounded to one
    // decimal: 12.3 V × 1.25 A is 15.375 W and must equal 15.4f.
    EXPECT_EQ(s->watts, c.watts);
    EXPECT_EQ(s->full_wh, c.full_wh);
  }
  // The charge is the one property a sample cannot do without; a voltage alone or a charge that is
  // not a number gives no sample.
  for (const std::string& none :
       {std::string(), registry({{"Voltage", "12000"}}), registry({{"CurrentCapacity", "high"}})}) {
    EXPECT_FALSE(parse_battery_sample(none).has_value()) << none;
  }
}

TEST(BatterySample, Command) {
  testing::FakeTools tools;
  tools.answer("ioreg", {"-rn", "AppleSmartBattery", "-l"},
               registry({{"CurrentCapacity", "62"},
                         {"MaxCapacity", "100"},
                         {"ExternalConnected", "No"},
                         {"Voltage", "12300"},
                         {"InstantAmperage", "-1250"},
                         {"AppleRawMaxCapacity", "4500"}}));
  AppState state;
  const CommandTable table = build_command_table(state);
  // The full capacity is 4.5 Ah × 12.3 V = 55.35 Wh, which rounds up to 55.4. Being floats, whole
  // numbers print with a decimal, as in 62.0.
  EXPECT_EQ(testing::call_command(table, "battery_sample"),
            R"({"pct":62.0,"plugged":false,"watts":15.4,"full_wh":55.4})");
}

}  // namespace
}  // namespace pralix
