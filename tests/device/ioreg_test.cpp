/*
 * Pins how values are picked out of the text that `ioreg` prints, and how a battery's charge
 * becomes a percentage. Most cases search one shared sample in which a key may stand both in a
 * nested dictionary and at top level, so the expected value shows which occurrence a reader
 * accepts. The digit-run readers take "=" with blanks, with tabs or with nothing around it, while
 * the value readers want a blank on both sides. Moving or respacing a line of the sample can
 * therefore change several results.
 */
#include "device/ioreg.h"

#include <gtest/gtest.h>

#include <limits>

namespace pralix {
namespace {

// The shape of `ioreg -rn AppleSmartBattery -l`: top-level properties with blanks around "=",
// nested dictionaries without them.
constexpr std::string_view kBattery =
    "+-o AppleSmartBattery  <class AppleSmartBattery, id 0x100000254, registered>\n"
    "    {\n"
    "      \"AppleRawMaxCapacity\" = 4382\n"
    "      \"BatteryData\" = {\"MaxCapacity\"=4100,\"Voltage\"=12000,\"CycleCount\"=-3}\n"
    "      \"MaxCapacity\" = 100\n"
    "      \"InstantAmperage\" = 18446744073709550116\n"
    "      \"Amperage\" = -1500\n"
    "      \"ExternalConnected\" = No\n"
    "      \"Serial\" = \"F8Y2345\"\n"
    "      \"DesignCapacity\"\t=\t5088\n"
    "      \"Voltage\" = 12.6\n"
    "      \"CycleCount\" = 0\n"
    "    }\n";

// A key must match whole between its quotes: Capacity ends three of the sample's keys and still
// finds nothing. Amperage has no later, unsigned value to fall back on after -1500, so its result
// is empty.
TEST(Ioreg, IntValueTakesTheFirstDigitRun) {
  struct Case {
    std::string_view key;
    std::optional<float> value;
  };
  const Case cases[] = {
      {"AppleRawMaxCapacity", 4382.0f},
      {"MaxCapacity", 4100.0f},  // the nested form comes first; never the longer key
      {"DesignCapacity", 5088.0f},
      {"Voltage", 12000.0f},
      {"CycleCount", 0.0f},  // "-3" starts with a sign and is passed over
      {"Amperage", std::nullopt},
      {"Serial", std::nullopt},
      {"ExternalConnected", std::nullopt},
      {"Missing", std::nullopt},
      {"Capacity", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ioreg_int_value(kBattery, c.key), c.value) << c.key;
  // The run ends at the point, so the fraction is cut off, not rounded to 13.
  EXPECT_EQ(ioreg_int_value("\"Voltage\" = 12.6", "Voltage"), 12.0f);
  // Forty-five nines exceed the largest float, about 3.4e38, and come back as infinity, not as a
  // missing value.
  EXPECT_EQ(ioreg_int_value("\"Huge\" = " + std::string(45, '9'), "Huge"),
            std::numeric_limits<float>::infinity());
}

TEST(Ioreg, U32ValuePassesOverRunsBeyondTheRange) {
  EXPECT_EQ(ioreg_u32_value(kBattery, "DesignCapacity"), 5088u);
  EXPECT_EQ(ioreg_u32_value(kBattery, "Voltage"), 12000u);
  EXPECT_EQ(ioreg_u32_value(kBattery, "Amperage"), std::nullopt);
  // 4294967296 is 2^32, one too many for 32 bits, so the search goes on to the second V and its
  // largest allowed value.
  EXPECT_EQ(ioreg_u32_value("\"V\" = 4294967296\n\"V\" = 4294967295\n", "V"), 4294967295u);
  EXPECT_EQ(ioreg_u32_value("\"V\" = 0x10\n", "V"), 0u);
  EXPECT_EQ(ioreg_u32_value("\"V\" = +5\n", "V"), std::nullopt);
}

// InstantAmperage is 2^64 - 1500, too large for a signed 64-bit integer, so it has a text but no
// integer. Serial starts with a quote and gives an empty text, which differs from a key that was
// not found.
TEST(Ioreg, ValueTextAndInteger) {
  struct Case {
    std::string_view key;
    std::optional<std::string> text;
    std::optional<std::int64_t> integer;
  };
  const Case cases[] = {
      {"AppleRawMaxCapacity", "4382", 4382},
      {"MaxCapacity", "100", 100},  // "=" without blanks does not count
      {"Amperage", "-1500", -1500},
      {"InstantAmperage", "18446744073709550116", std::nullopt},
      {"ExternalConnected", "No", std::nullopt},
      {"Serial", "", std::nullopt},
      {"Voltage", "12", 12},
      {"DesignCapacity", std::nullopt, std::nullopt},  // tabs are not the pattern's blanks
      {"Missing", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ioreg_value_text(kBattery, c.key), c.text) << c.key;
    EXPECT_EQ(ioreg_value_integer(kBattery, c.key), c.integer) << c.key;
  }
}

TEST(Ioreg, QuotedText) {
  const std::string_view board =
      "+-o J314sAP  <class IOPlatformExpertDevice>\n"
      "    \"target-type\" = <\"\">\n"
      "    \"model\" = <\"Mac14,9\">\n"
      "    \"board-id\" = <\"Mac-1E7E29AD0135F9BC\">\n"
      "    \"cut\" = <\"no end";
  EXPECT_EQ(ioreg_quoted_text(board, "model"), "Mac14,9");
  EXPECT_EQ(ioreg_quoted_text(board, "target-type"), "");
  EXPECT_EQ(ioreg_quoted_text(board, "board-id"), "Mac-1E7E29AD0135F9BC");
  EXPECT_EQ(ioreg_quoted_text(board, "cut"), "no end");
  EXPECT_EQ(ioreg_quoted_text(board, "type"), std::nullopt);
}

// The comparison is exact, so the result has to be rounded to a whole number: 3021 / 4382 is
// 0.6894 and must give 69, not 68.94.
TEST(Ioreg, ChargeFromTheRegistry) {
  struct Case {
    float current;
    std::optional<float> max;
    float pct;
  };
  const Case cases[] = {
      {85, 100.0f, 85},        // Apple silicon: already percent
      {85, std::nullopt, 85},  // no MaxCapacity: as it stands
      {3021, 4382.0f, 69},     // Intel: mAh against mAh, 68.94 rounds to 69
      {2191, 4382.0f, 50},     // exactly half
      {4382, 4382.0f, 100},   {0, 4382.0f, 0}, {101, 101.0f, 100},  // just above 100 counts as mAh
  };
  for (const auto& c : cases) {
    EXPECT_EQ(registry_charge_pct(c.current, c.max), c.pct) << c.current;
  }
}

}  // namespace
}  // namespace pralix
