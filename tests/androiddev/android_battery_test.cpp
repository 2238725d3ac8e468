/*
 * Tests the parsers that turn the text of Android shell commands into battery, account and headset
 * controller records. They are given text alone, so no device is needed, and most tests are tables
 * of short inputs with the expected value. The battery parser takes two texts, the battery
 * service's and the capacity line of the battery statistics, because estimating health needs both.
 * Figures that are missing or out of range come out as none, while flags fall back to false and
 * the status word to "unknown".
 */
#include "androiddev/android_battery.h"

#include <gtest/gtest.h>

#include <string>

#include "androiddev/android_accounts.h"
#include "androiddev/headset_controllers.h"

namespace pralix {
namespace {

TEST(AndroidBattery, TheServiceLinesGiveChargeStateAndTemperature) {
  const AndroidBattery b = android_battery_from(
      "Current Battery Service state:\n  AC powered: false\n  USB powered: true\n"
      "  Wireless powered: false\n  status: 2\n  health: 2\n  level: 85\n  temperature: 287\n",
      "");
  EXPECT_EQ(b.level_pct, 85.0f);
  // One power line that says true is enough; the "status" code is not needed for it.
  EXPECT_TRUE(b.charging);
  // The word comes from the "health" code, not from the line named "status".
  EXPECT_EQ(b.status, "good");
  // The service counts in tenths of a degree, so 287 is 28.7.
  EXPECT_EQ(b.temp_c, 28.7f);
  // There is no maker's figure, charge counter or capacity here, so health can be neither read nor
  // estimated.
  EXPECT_EQ(b.health_pct, std::nullopt);
  EXPECT_FALSE(b.health_est);
  EXPECT_EQ(b.cycles, std::nullopt);
  EXPECT_EQ(b.design_mah, std::nullopt);
}

TEST(AndroidBattery, ALevelOrTemperatureThatCannotBeTrueIsNotRead) {
  struct Case {
    const char* lines;
    std::optional<float> level;
    std::optional<float> temp;
  };
  // A level may be 0 to 100, both ends included. Temperatures of -400 and 1500 tenths are still
  // read, while -401 is already refused. The words nan and inf pass many number parsers, so they
  // test that the range check refuses them too.
  const Case cases[] = {
      {"level: 0\ntemperature: -400\n", 0.0f, -40.0f},
      {"level: 100\ntemperature: 1500\n", 100.0f, 150.0f},
      {"level: 250\ntemperature: 99999\n", std::nullopt, std::nullopt},
      {"level: -1\ntemperature: -401\n", std::nullopt, std::nullopt},
      {"level: nan\ntemperature: inf\n", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const AndroidBattery b = android_battery_from(c.lines, "");
    EXPECT_EQ(b.level_pct, c.level) << c.lines;
    EXPECT_EQ(b.temp_c, c.temp) << c.lines;
  }
  // A level beyond 100 % estimates no health either.
  EXPECT_EQ(
      android_battery_from("level: 200\nCharge counter: 7800000\n", "Capacity: 5000").health_pct,
      std::nullopt);
}

TEST(AndroidBattery, OnlyALowerCaseTrueCountsAsCharging) {
  // The comparison is exact once blanks are trimmed, so "True" and "yes" do not count. One line
  // with true outweighs another with false.
  const std::pair<const char*, bool> cases[] = {
      {"AC powered: True\nUSB powered: false\n", false},
      {"AC powered: false\nWireless powered: true\n", true},
      {"USB powered: true \n", true},  // the value is trimmed
      {"USB powered: yes\n", false},
      {"", false},
  };
  for (const auto& [lines, charging] : cases) {
    EXPECT_EQ(android_battery_from(lines, "").charging, charging) << lines;
  }
}

TEST(AndroidBattery, HealthCodesOfOneCharacterMapToWords) {
  // The whole value must be one known character: 12 is not read as the 2 it ends in. A missing
  // line, an empty value and code 1 all give the same word.
  const std::pair<const char*, const char*> cases[] = {
      {"health: 2", "good"},         {"health: 3", "overheat"}, {"health: 4", "dead"},
      {"health: 5", "over_voltage"}, {"health: 6", "failure"},  {"health: 7", "cold"},
      {"health: 1", "unknown"},      {"health: 12", "unknown"}, {"health:", "unknown"},
      {"level: 50", "unknown"},
  };
  for (const auto& [line, word] : cases) EXPECT_EQ(android_battery_from(line, "").status, word);
}

TEST(AndroidBattery, HealthIsTheMakersFigureOrAnEstimateWithinBounds) {
  // The counter is in millionths of an ampere-hour: 3900000 is 3900 mAh. At level 100 that is the
  // full charge, and 3900 of 5000 is 78 %.
  const std::string estimate = "level: 100\nCharge counter: 3900000\n";
  struct Case {
    std::string battery;
    std::string capacity;
    std::optional<float> health;
    bool estimated;
  };
  // The maker's figure wins when it is above 0 and at most 110; it is capped at 100 and rounded to
  // one decimal, and brackets around it are ignored. The estimate divides the charge by the level,
  // so 780 mAh at 20 % again means 3900 mAh. A level of 15 is too low to estimate from. Results of
  // 35 % and 120 % are dropped, while 105 % is kept as 100.
  const Case cases[] = {
      {"mSavedBatteryAsoc: [95]\n", "", 95.0f, false},
      {"mSavedBatteryAsoc: 105\n", "", 100.0f, false},
      {"mSavedBatteryAsoc: 110\n", "", 100.0f, false},
      {"mSavedBatteryAsoc: 88.46\n", "", 88.5f, false},
      // Out of range, so the estimate is tried instead.
      {"mSavedBatteryAsoc: 0\n" + estimate, "Capacity: 5000", 78.0f, true},
      {"mSavedBatteryAsoc: 111\n" + estimate, "Capacity: 5000", 78.0f, true},
      {estimate, "Capacity: 5000", 78.0f, true},
      {"level: 15\nCharge counter: 3900000\n", "Capacity: 5000", std::nullopt, false},
      {"level: 20\nCharge counter: 780000\n", "Capacity: 5000", 78.0f, true},
      {"level: 100\nCharge counter: 1750000\n", "Capacity: 5000", std::nullopt, false},  // 35 %
      {"level: 100\nCharge counter: 6000000\n", "Capacity: 5000", std::nullopt, false},  // 120 %
      {"level: 100\nCharge counter: 5250000\n", "Capacity: 5000", 100.0f, true},         // 105 %
      {estimate, "", std::nullopt, false},
      {"level: 100\nCharge counter: 0\n", "Capacity: 5000", std::nullopt, false},
  };
  for (const Case& c : cases) {
    const AndroidBattery b = android_battery_from(c.battery, c.capacity);
    EXPECT_EQ(b.health_pct, c.health) << c.battery;
    // The flag is set only along with an estimated figure; with no health at all it stays false.
    EXPECT_EQ(b.health_est, c.estimated) << c.battery;
  }
}

TEST(AndroidBattery, CyclesComeFromTheCounterOrTheSavedUsage) {
  // The saved usage is in hundredths of a cycle and is rounded: 31249 is 312.49, so 312. The
  // counter is cut instead, 12.9 to 12, and held at the largest 32-bit value. A counter of 0 is no
  // reading and gives way to the saved usage, where 0 is no reading either.
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"cycle count: 412\n", 412u},
      {"cycle count: 0\nmSavedBatteryUsage: 31250\n", 313u},  // 312.5, away from zero
      {"mSavedBatteryUsage: 31249\n", 312u},
      {"cycle count: 12.9\n", 12u},
      {"cycle count: 1e12\n", 4294967295u},
      {"cycle count: 0\n", std::nullopt},
      {"mSavedBatteryUsage: [0]\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [lines, cycles] : cases) {
    EXPECT_EQ(android_battery_from(lines, "").cycles, cycles) << lines;
  }
}

TEST(AndroidBattery, DesignCapacityPrefersTheTypicalFigure) {
  // "Typical" wins whether it stands before or after "Capacity". When it is 0 there is no result,
  // rather than a fall back to the other figure. Fractions are cut, not rounded.
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"    Capacity: 4000, Computed drain: 12, actual drain: 10", 4000u},
      {"    Capacity: 4000, Computed drain: 12, Typical: 4500, actual drain: 10", 4500u},
      {"Typical: 0, Capacity: 4000", std::nullopt},
      {"Capacity: 3999.9", 3999u},
      {"Computed drain: 12", std::nullopt},
  };
  for (const auto& [line, design] : cases) {
    EXPECT_EQ(android_battery_from("", line).design_mah, design) << line;
  }
}

TEST(AndroidBattery, AnEmptyOutputGivesTheEmptyBattery) {
  const AndroidBattery b = android_battery_from("", "");
  // nlohmann::json keeps its keys sorted, so the text is the same on each run and can be compared
  // whole.
  EXPECT_EQ(android_battery_to_value(b).dump(),
            R"({"charging":false,"cycles":null,"design_mah":null,"health_est":false,)"
            R"("health_pct":null,"level_pct":null,"status":"unknown","temp_c":null})");
}

TEST(AndroidAccounts, SignedInAccountsAreCountedByType) {
  // The type must match in full: com.google.work is not counted as com.google, and the address in
  // the name plays no part.
  const AccountCounts counts = count_accounts(
      "    Account {name=an@gmail.com, type=com.google}\n"
      "    Account {name=minh@gmail.com, type=com.google}\n"
      "    Account {name=an@samsung.com, type=com.osp.app.signin}\n"
      "    Account {name=an, type=com.whatsapp}\n"
      "    Account {name=x, type=com.google.work}\n");
  EXPECT_EQ(counts.google, 2u);
  EXPECT_EQ(counts.samsung, 1u);
  // For this function empty text is simply no accounts; read_accounts decides whether the silence
  // can be believed.
  EXPECT_EQ(count_accounts("").google, 0u);

  // More than any phone holds is no count.
  std::string many;
  for (int i = 0; i < 1001; ++i) many += "Account {name=a, type=com.google}\n";
  // The limit holds for each type by itself, so the Samsung count survives.
  const AccountCounts too_many = count_accounts(many + "Account {name=b, type=com.osp.app.signin}");
  EXPECT_EQ(too_many.google, std::nullopt);
  EXPECT_EQ(too_many.samsung, 1u);
  // Dropping the first line leaves 1000 accounts, the most that still counts.
  EXPECT_EQ(count_accounts(many.substr(many.find('\n') + 1)).google, 1000u);
}

TEST(AndroidAccounts, AnAccountQueryThatGaveNoAnswerCountsNothing) {
  const std::string google = "    Account {name=an@gmail.com, type=com.google}\n";
  const std::string battery = "Current Battery Service state:\n  level: 76\n";
  using Text = std::optional<std::string>;
  struct Case {
    Text accounts;
    Text battery;
    std::optional<std::uint32_t> google;
  };
  // Account lines speak for themselves, even when the battery text is empty. Only silence needs
  // the battery text beside it as proof that the phone was still there.
  const Case cases[] = {
      {google, battery, 1u},
      {google, "", 1u},
      // The query ends in grep: silence is no accounts while the phone still answers.
      {"", battery, 0u},
      {"", "", std::nullopt},
      {"", std::nullopt, std::nullopt},
      // Gone before the query, or its output dropped for its size.
      {std::nullopt, battery, std::nullopt},
  };
  for (const Case& c : cases) {
    const AccountCounts counts = read_accounts(c.accounts, c.battery);
    EXPECT_EQ(counts.google, c.google)
        << c.accounts.value_or("(none)") << "|" << c.battery.value_or("(none)");
    // Both counts are known or unknown together: no Samsung account appears in the table, so it is
    // 0 wherever the Google count is known.
    EXPECT_EQ(counts.samsung, c.google ? std::optional(0u) : std::nullopt);
  }
}

TEST(HeadsetControllers, ControllersAreSortedAndRepeatsDropped) {
  // The third line repeats the left controller in capitals and without a readable battery. The
  // last two have no side, left or right, and are left out.
  const auto controllers = headset_controllers_from(
      "  Paired device: 2C:26:17:AA, Type: Right, Serial Number: 1WMHR, Battery: 75%, "
      "Firmware: 1.0.3, ExternalStatus: CONNECTED_ACTIVE\n"
      "  Paired device: 2C:26:17:BB, Type: Left, Serial Number: 1WMHL, Battery: 80%%, "
      "Firmware: 1.0.2, ExternalStatus: DISCONNECTED\n"
      "  Paired device: 2C:26:17:BB, Type: LEFT, Serial Number: 1WMHL, Battery: n/a\n"
      "  Paired device: 2C:26:17:CC, Type: Remote, Serial Number: 1WMRM\n"
      "  Paired device: 2C:26:17:DD, Serial Number: 1WMXX\n");
  ASSERT_EQ(controllers.size(), 2u);
  // The first of the two left lines was kept, with its 80 read past the doubled percent sign.
  // DISCONNECTED must not pass as connected although it contains that word.
  EXPECT_EQ(headset_controller_to_value(controllers[0]).dump(),
            R"({"battery_pct":80.0,"connected":false,"firmware":"1.0.2","serial":"1WMHL",)"
            R"("side":"left"})");
  EXPECT_EQ(headset_controller_to_value(controllers[1]).dump(),
            R"({"battery_pct":75.0,"connected":true,"firmware":"1.0.3","serial":"1WMHR",)"
            R"("side":"right"})");
}

TEST(HeadsetControllers, ControllersWithoutSerialsAreKeptPerSide) {
  const auto sides = [](std::string_view lines) {
    std::vector<std::string> out;
    for (const auto& c : headset_controllers_from(lines)) out.push_back(c.side + ":" + c.serial);
    return out;
  };
  // Two empty serials on different sides are two controllers.
  EXPECT_EQ(sides("Type: Right, Battery: 60%\nType: Left, Battery: 85%\n"),
            (std::vector<std::string>{"left:", "right:"}));
  // On the same side, two empty serials are a repeat, just as two equal ones are.
  EXPECT_EQ(sides("Type: Left\nType: Left\nType: Right, Serial Number: A\n"
                  "Type: Right, Serial Number: A\n"),
            (std::vector<std::string>{"left:", "right:A"}));
  // A controller's battery beyond 0–100 % is no reading.
  EXPECT_EQ(headset_controllers_from("Type: Left, Battery: 250%\n")[0].battery_pct, std::nullopt);
}

TEST(HeadsetControllers, OnlyConsecutiveRepeatsAreDropped) {
  // Left A, left B, left A: sorted they stay in that order, and the second A is no neighbour of
  // the first.
  const auto controllers = headset_controllers_from(
      "Type: Left, Serial Number: A\nType: Right, Serial Number: R\n"
      "Type: Left, Serial Number: B\nType: Left, Serial Number: A\nType: Left\n");
  // Sorting goes by side alone and keeps the input order within a side, which is why the serials
  // are not in order here. An empty serial differs from A, so the last left controller stays.
  std::vector<std::string> order;
  for (const auto& c : controllers) order.push_back(c.side + ":" + c.serial);
  EXPECT_EQ(order, (std::vector<std::string>{"left:A", "left:B", "left:A", "left:", "right:R"}));
  EXPECT_EQ(controllers[3].battery_pct, std::nullopt);
  EXPECT_TRUE(headset_controllers_from("").empty());
}

}  // namespace
}  // namespace pralix
