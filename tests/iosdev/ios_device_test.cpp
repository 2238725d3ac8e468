/*
 * Checks the pure conversions behind an iOS device record: battery figures from a registry
 * dictionary, disk sizes in gigabytes, and the JSON value with its texts cleaned. No device or
 * daemon is involved; the input is built in place. The shared rule is that a figure of the wrong
 * type or out of range becomes "no reading" and is neither converted nor clamped, with health,
 * capped at 100, as the exception.
 */
#include "iosdev/ios_device.h"

#include <gtest/gtest.h>

#include <limits>

namespace pralix {
namespace {

using plist::Dictionary;

TEST(IosBatteryFromRegistry, CapacitiesHealthAndReadings) {
  struct Case {
    const char* what;
    Dictionary registry;
    IosBattery expected;
  };
  // Health is the full capacity over the design capacity in percent, with one decimal: 2861 / 3279
  // gives 87.3, and 3400 / 3279 would give 103.7 but is held at 100. The temperature comes in
  // hundredths of a degree, so 2950 is 29.5 and -4006 falls just below the lowest accepted -40. A
  // candidate of the wrong type gives way to the next one, but an integer 0 ends the search.
  const Case cases[] = {
      {"the raw capacity comes first",
       {{"DesignCapacity", 3279},
        {"AppleRawMaxCapacity", 2861},
        {"NominalChargeCapacity", 2900},
        {"CycleCount", 412},
        {"CurrentCapacity", 64},
        {"IsCharging", true},
        {"Temperature", 2950}},
       {.cycles = 412,
        .design_mah = 3279,
        .full_mah = 2861,
        .health_pct = 87.3f,
        .level_pct = 64.0f,
        .charging = true,
        .temp_c = 29.5f}},
      {"health is at most 100",
       {{"DesignCapacity", 3279}, {"AppleRawMaxCapacity", 3400}},
       {.design_mah = 3279, .full_mah = 3400, .health_pct = 100.0f}},
      {"the battery data's figures come before the registry's",
       {{"BatteryData",
         Dictionary{{"DesignCapacity", 3000}, {"NominalChargeCapacity", 2850}, {"CycleCount", 0}}},
        {"DesignCapacity", 9999},
        {"NominalChargeCapacity", 1},
        {"CycleCount", 7}},
       {.cycles = 0, .design_mah = 3000, .full_mah = 2850, .health_pct = 95.0f}},
      {"a first candidate of 0 is kept, so the capacity is null",
       {{"BatteryData", Dictionary{{"DesignCapacity", 0}}},
        {"DesignCapacity", 3000},
        {"AppleRawMaxCapacity", 0},
        {"NominalChargeCapacity", 2900}},
       {}},
      {"a candidate of another type is passed over",
       {{"BatteryData", Dictionary{{"DesignCapacity", 3000.0}, {"CycleCount", "12"}}},
        {"DesignCapacity", 3279},
        {"AppleRawMaxCapacity", 2861.0},
        {"NominalChargeCapacity", 2900}},
       {.design_mah = 3279, .full_mah = 2900, .health_pct = 88.4f}},
      {"charging only as the boolean true; temperature and level of other types",
       {{"IsCharging", 1}, {"Temperature", 29.5}, {"CurrentCapacity", "80"}},
       {}},
      {"counts a 32-bit field cannot hold are no reading",
       {{"DesignCapacity", std::int64_t{1} << 32},
        {"AppleRawMaxCapacity", 2861},
        {"CycleCount", -1}},
       {.full_mah = 2861}},
      {"a level and a temperature that cannot be true are no reading",
       {{"CurrentCapacity", 250}, {"Temperature", 999999}},
       {}},
      {"the bounds of level and temperature",
       {{"CurrentCapacity", 0}, {"Temperature", -4000}},
       {.level_pct = 0.0f, .temp_c = -40.0f}},
      {"below the bounds", {{"CurrentCapacity", -1}, {"Temperature", -4006}}, {}},
      {"an empty registry", {}, {}},
  };
  for (const Case& c : cases) {
    const IosBattery b = battery_from_registry(c.registry);
    EXPECT_EQ(b.cycles, c.expected.cycles) << c.what;
    EXPECT_EQ(b.design_mah, c.expected.design_mah) << c.what;
    EXPECT_EQ(b.full_mah, c.expected.full_mah) << c.what;
    // The floats are compared without tolerance, so the rounding to one decimal must give exactly
    // the value of the literal, such as 87.3f.
    EXPECT_EQ(b.health_pct, c.expected.health_pct) << c.what;
    EXPECT_EQ(b.level_pct, c.expected.level_pct) << c.what;
    EXPECT_EQ(b.charging, c.expected.charging) << c.what;
    EXPECT_EQ(b.temp_c, c.expected.temp_c) << c.what;
  }
}

TEST(IosDiskUsage, WholeBytesInGigabytesWithOneDecimal) {
  // A gigabyte is 10^9 bytes here: 127,989,493,760 bytes are 127.989 and round to 128.0. "Free" is
  // 118.45 and "Half" 0.25, both exact halves at one decimal, where rounding to even would give
  // 118.4 and 0.2.
  const Dictionary domain{{"Total", 127'989'493'760},
                          {"Free", 118'450'000'000},
                          {"Half", 250'000'000},
                          {"Real", 127'989'493'760.0},
                          {"Text", "128"},
                          {"Huge", std::numeric_limits<std::uint64_t>::max()}};
  EXPECT_EQ(disk_usage_gb(domain, "Total"), 128.0);
  EXPECT_EQ(disk_usage_gb(domain, "Free"), 118.5);
  EXPECT_EQ(disk_usage_gb(domain, "Half"), 0.3);  // halves away from zero
  // Only an integer within range counts as a size. The same number as a real or as text gives
  // nothing, and so does a missing key.
  for (const char* key : {"Real", "Text", "Huge", "Missing"}) {
    EXPECT_EQ(disk_usage_gb(domain, key), std::nullopt) << key;
  }
}

TEST(IosDeviceValue, TextsLoseTheirControlCharacters) {
  IosDevice d;
  d.udid = "00008120-001A";
  d.status = "ok";
  // The length is passed because the text holds a zero byte, at which a plain C string would end.
  // The last two bytes are U+0085, a control character that takes two bytes in UTF-8, so looking
  // at single bytes below 0x20 would not find it.
  d.name = std::string("Lan\0's\x1b[31m iPhone\xC2\x85", 20);
  d.ids.serial = "F2LX\x07K2";
  d.ids.imei = {"3567\r89"};
  const nlohmann::json value = ios_device_to_value(d);
  // Only the escape character itself goes; the "[31m" after it is printable and stays.
  EXPECT_EQ(value["name"], "Lan's[31m iPhone");
  EXPECT_EQ(value["ids"]["serial"], "F2LXK2");
  EXPECT_EQ(value["ids"]["imei"][0], "356789");
  EXPECT_EQ(value["udid"], "00008120-001A");
}

}  // namespace
}  // namespace pralix
