/*
 * Checks the small text readers for Android command output: a number parser and three lookups that
 * find a value by its key. The lookups differ in how they cut the text, by line or by
 * comma-separated piece, and in whether the value must be a number. A missing key gives nullopt,
 * which callers can tell from a key with an empty value.
 */
#include "androiddev/android_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pralix {
namespace {

// Brackets and blanks around the number are dropped, then all that is left must be one decimal
// number. A unit, a hex prefix or a decimal comma therefore refuses the whole text instead of
// giving the part before it.
TEST(AndroidText, NumbersReadWithOrWithoutBrackets) {
  const std::pair<std::optional<std::string>, std::optional<double>> cases[] = {
      {"85", 85},
      {"[95]", 95},
      {"[[ -1.5e2 ]]", -150},
      {"+7", 7},
      {"3.", 3},
      {".5", 0.5},
      {"Infinity", INFINITY},
      {"-inf", -INFINITY},
      {"95 %", {}},
      {"", {}},
      {"[]", {}},
      {"0x10", {}},
      {"1,5", {}},
      {std::nullopt, {}},
  };
  for (const auto& [text, number] : cases) {
    EXPECT_EQ(parse_number_text(text), number) << text.value_or("(none)");
  }
  // NaN is unequal to itself, so it cannot stand in the table and is tested apart.
  EXPECT_TRUE(std::isnan(parse_number_text("NaN").value()));
}

// Indentation before the key is ignored. "level" is answered by its own line because that comes
// before "levelled". Extra colons are dropped with the first, and "health:" gives an empty value,
// not nullopt.
TEST(AndroidText, LineValuesTakeTheFirstLineThatBeginsWithTheKey) {
  const std::string battery =
      "Current Battery Service state:\n  AC powered: false\n"
      "  level: 85\n  levelled: 3\n  temperature:: 287\n  health:\n";
  EXPECT_EQ(dumpsys_line_value(battery, "level"), "85");
  EXPECT_EQ(dumpsys_line_value(battery, "temperature"), "287");
  EXPECT_EQ(dumpsys_line_value(battery, "health"), "");
  EXPECT_EQ(dumpsys_line_value(battery, "voltage"), std::nullopt);
}

// A piece whose value is not wholly a number is passed over and the search goes on, so "Typical:
// n/a" does not hide the 4500 after it. "4000 mAh" is refused for its unit.
TEST(AndroidText, BatteryStatisticsFieldsSkipPiecesWithoutANumber) {
  const std::string line = "    Capacity: 4000, Computed drain: 12, actual drain: 10";
  EXPECT_EQ(batterystats_field_value(line, "Capacity"), 4000);
  EXPECT_EQ(batterystats_field_value(line, "Typical"), std::nullopt);
  EXPECT_EQ(batterystats_field_value("Typical: n/a, Typical: 4500", "Typical"), 4500);
  EXPECT_EQ(batterystats_field_value("Capacity: 4000 mAh", "Capacity"), std::nullopt);
}

// The value is what follows the key and its colon, with or without a blank between, and is
// returned as text with any unit. Colons within a value, as in 2C:26:17, do not split the piece.
TEST(AndroidText, KeyValueFieldsSplitAtCommaAndBlank) {
  const std::string line =
      "Paired device: 2C:26:17, Type: Left, Battery: 80%, TypeX: y, ExternalStatus:CONNECTED";
  EXPECT_EQ(key_value_field(line, "Type"), "Left");
  EXPECT_EQ(key_value_field(line, "Battery"), "80%");
  EXPECT_EQ(key_value_field(line, "ExternalStatus"), "CONNECTED");
  EXPECT_EQ(key_value_field(line, "Firmware"), std::nullopt);
  // A prefix test: the first piece that begins with the key answers, whatever it holds.
  EXPECT_EQ(key_value_field("TypeX: y, Type: Left", "Type"), "X: y");
  // Only ", " separates: a bare comma stays inside the piece.
  EXPECT_EQ(key_value_field("Serial Number: 1WM,2, Type: Right", "Serial Number"), "1WM,2");
}

}  // namespace
}  // namespace pralix
