/*
 * Checks how fan speeds are read from the Mac's system management controller. The number decoder
 * and the limit on the fan count are tested alone first. Then read_fan_speeds runs against a fake
 * controller: it reads the count, then the current, lowest and highest speed of each fan. The
 * tests separate two outcomes, no reading at all and a reading with an empty list, and check that
 * connections are closed afterwards. The last one goes through the fan_speeds command.
 */
#include "device/fan_readings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/fake_smc.h"

namespace pralix {
namespace {

using testing::FakeSmc;
using testing::flt;
using testing::fpe2;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The opener holds a reference, so the fake controller must outlive the returned environment.
InspectEnv env_with(const FakeSmc& smc) {
  InspectEnv env;
  env.open_smc = [&smc] { return smc.open(); };
  return env;
}

TEST(FanReadings, DecodesTheControllersNumberTypes) {
  struct Case {
    const char* type;
    std::vector<std::uint8_t> bytes;
    std::uint32_t size;
    std::optional<double> value;
  };
  // The integer types are big-endian. "fpe2" has two fraction bits: 0x1a90 is 6800, divided by 4
  // gives 1700. The same bytes as "ui16" stay 6800. "ui8 " uses only the first byte. A float needs
  // a size of four, and types not handled, such as "sp78", give no value.
  const Case cases[] = {
      {"fpe2", {0x1a, 0x90}, 2, 1700.0},
      {"fpe2", {0xff, 0xff}, 2, 16383.75},
      {"fpe2", {0x00, 0x03}, 2, 0.75},
      {"ui16", {0x1a, 0x90}, 2, 6800.0},
      {"ui16", {0xff, 0xfe}, 2, 65534.0},
      {"ui8 ", {0xc8, 0x01}, 1, 200.0},
      {"flt ", flt(2345.5f), 4, 2345.5},
      {"flt ", flt(1234.56f), 4, double(1234.56f)},
      {"flt ", flt(1234.5f), 3, std::nullopt},
      {"sp78", {0x1a, 0x90}, 2, std::nullopt},
      {"ui32", {0, 0, 0x1a, 0x90}, 4, std::nullopt},
  };
  for (const auto& c : cases) {
    // The size is set apart from the bytes, so a case can declare fewer bytes than it fills in.
    SmcValue value{.data_type = smc_code(c.type), .data_size = c.size};
    std::copy(c.bytes.begin(), c.bytes.end(), value.bytes.begin());
    EXPECT_EQ(decode_smc_value(value), c.value) << c.type << " " << c.size;
  }
}

TEST(FanReadings, TheFanCountIsAWholeNumberUpToEight) {
  // The count is cut to a whole number and held between 0 and 8; not-a-number gives 0. In C++
  // converting a double outside the target's range to an integer is undefined, so the huge,
  // infinite and NaN inputs must be dealt with before any such conversion.
  const std::pair<double, unsigned> cases[] = {
      {0, 0},
      {2, 2},
      {2.9, 2},
      {0.5, 0},
      {8, 8},
      {12, 8},
      {-1, 0},
      {-1e30, 0},
      {1e30, 8},
      {std::numeric_limits<double>::infinity(), 8},
      {std::nan(""), 0},
  };
  for (const auto& [fnum, count] : cases) EXPECT_EQ(fan_count(fnum), count) << fnum;
}

// Fan 0 of a MacBook Pro: its speeds as fixed-point numbers.
void first_fan(FakeSmc& smc) {
  // The highest speed is given as raw bytes: 0x6030 is 24624, divided by 4 gives 6156.
  smc.key("F0Ac", "fpe2", fpe2(1700))
      .key("F0Mn", "fpe2", fpe2(1200))
      .key("F0Mx", "fpe2", {0x60, 0x30});
}

TEST(FanReadings, ReadsEachFanThatTheControllerCounts) {
  struct Case {
    const char* name;
    std::function<void(FakeSmc&)> setup;
    const char* json;
  };
  // A count that is missing, refused or of an unknown type makes the whole answer null, while a
  // count of 0 gives an empty list. For a single fan, a limit that does not read becomes 0.0, but
  // without a current speed the fan is left out.
  const Case cases[] = {
      {"no fan count", [](FakeSmc& smc) { first_fan(smc); }, "null"},
      {"a fan count that does not read",
       [](FakeSmc& smc) { first_fan(smc.refused_read("FNum", "ui8 ")); }, "null"},
      {"a fan count of another type", [](FakeSmc& smc) { first_fan(smc.key("FNum", "si8 ", {1})); },
       "null"},
      {"a Mac without fans", [](FakeSmc& smc) { first_fan(smc.key("FNum", "ui8 ", {0})); },
       R"({"fans":[]})"},
      {"two fans, the second without its limits",
       [](FakeSmc& smc) {
         first_fan(smc.key("FNum", "ui8 ", {2}));
         smc.key("F1Ac", "flt ", flt(2345.5f));
       },
       R"({"fans":[{"rpm":1700.0,"min":1200.0,"max":6156.0},{"rpm":2345.5,"min":0.0,"max":0.0}]})"},
      {"a current speed that does not read leaves its fan out",
       [](FakeSmc& smc) {
         // Fan 0 is refused and fan 2 has a type that does not decode, so only fan 1 remains. A
         // position in the list is therefore not the fan's number.
         smc.key("FNum", "ui8 ", {3}).refused_read("F0Ac", "fpe2");
         smc.key("F0Mn", "fpe2", fpe2(1200)).key("F0Mx", "fpe2", fpe2(6000));
         smc.key("F1Ac", "fpe2", fpe2(1800)).key("F1Mn", "fpe2", fpe2(1300));
         smc.key("F2Ac", "sp78", {0x1a, 0x90}).key("F2Mn", "fpe2", fpe2(1300));
       },
       R"({"fans":[{"rpm":1800.0,"min":1300.0,"max":0.0}]})"},
      {"a float speed shorter than four bytes",
       [](FakeSmc& smc) { smc.key("FNum", "ui8 ", {1}).key("F0Ac", "flt ", flt(2000), 2); },
       R"({"fans":[]})"},
      {"a speed that is not a number",
       [](FakeSmc& smc) {
         // These values do decode, so the fan stays in the list; JSON has no form for NaN or
         // infinity, and they print as null.
         smc.key("FNum", "ui8 ", {1}).key("F0Ac", "flt ", flt(kNaN));
         smc.key("F0Mx", "flt ", flt(std::numeric_limits<float>::infinity()));
       },
       R"({"fans":[{"rpm":null,"min":0.0,"max":null}]})"},
      {"a fractional fan count",
       [](FakeSmc& smc) {
         // 1.9 is cut to 1, so the second fan is not listed although its key exists.
         first_fan(smc.key("FNum", "flt ", flt(1.9f)));
         smc.key("F1Ac", "fpe2", fpe2(1800));
       },
       R"({"fans":[{"rpm":1700.0,"min":1200.0,"max":6156.0}]})"},
      {"a negative fan count", [](FakeSmc& smc) { first_fan(smc.key("FNum", "flt ", flt(-2))); },
       R"({"fans":[]})"},
      {"more fans than the controller has keys for",
       [](FakeSmc& smc) {
         // The count claims 12 and ten fans have keys, but the list stops at eight.
         smc.key("FNum", "ui8 ", {12});
         for (int i = 0; i < 10; ++i) {
           // 0x07d0 is 2000, so each fan's speed shows its index: fan 7 reads 2007.
           smc.key("F" + std::to_string(i) + "Ac", "ui16", {0x07, std::uint8_t(0xd0 + i)});
         }
       },
       R"({"fans":[{"rpm":2000.0,"min":0.0,"max":0.0},{"rpm":2001.0,"min":0.0,"max":0.0},)"
       R"({"rpm":2002.0,"min":0.0,"max":0.0},{"rpm":2003.0,"min":0.0,"max":0.0},)"
       R"({"rpm":2004.0,"min":0.0,"max":0.0},{"rpm":2005.0,"min":0.0,"max":0.0},)"
       R"({"rpm":2006.0,"min":0.0,"max":0.0},{"rpm":2007.0,"min":0.0,"max":0.0}]})"},
  };
  for (const auto& c : cases) {
    FakeSmc smc;
    c.setup(smc);
    EXPECT_EQ(to_json(read_fan_speeds(env_with(smc))), c.json) << c.name;
    // Must hold in the cases that end early with null too.
    EXPECT_EQ(smc.open_connections(), 0) << c.name;
  }
}

TEST(FanReadings, EachAnswerAsksTheControllerAfresh) {
  FakeSmc smc;
  first_fan(smc.key("FNum", "ui8 ", {1}));
  const InspectEnv env = env_with(smc);
  const auto first = read_fan_speeds(env);
  const auto second = read_fan_speeds(env);
  ASSERT_TRUE(first && second);
  // Each key is asked for its info before it is read. The second reading repeats the full
  // sequence, so neither values nor key info are kept between calls.
  EXPECT_EQ(smc.calls(),
            (std::vector<std::string>{"FNum info", "FNum read", "F0Ac info", "F0Ac read",
                                      "F0Mn info", "F0Mn read", "F0Mx info", "F0Mx read",
                                      "FNum info", "FNum read", "F0Ac info", "F0Ac read",
                                      "F0Mn info", "F0Mn read", "F0Mx info", "F0Mx read"}));
}

TEST(FanReadings, WithoutAControllerThereIsNoReading) {
  // An environment with no opener set and an opener that returns no connection are separate paths
  // with the same result.
  InspectEnv without_opener;
  EXPECT_FALSE(read_fan_speeds(without_opener));
  InspectEnv refused;
  refused.open_smc = [] { return std::unique_ptr<platform::SmcConnection>(); };
  EXPECT_FALSE(read_fan_speeds(refused));
}

TEST(FanReadings, TheCommandAnswersTheReadingOrNull) {
  FakeSmc smc;
  first_fan(smc.key("FNum", "ui8 ", {1}));
  FakeSmc broken;
  first_fan(broken.key("FNum", "ui8 ", {1}));
  // The keys are there, so the null below comes from the breakdown and not from a missing count.
  broken.break_down();
  struct Case {
    const char* name;
    const FakeSmc* smc;  // none: this machine's own controller
    const char* answer;
  };
  const Case cases[] = {
      {"a controller with one fan", &smc, R"({"fans":[{"rpm":1700.0,"min":1200.0,"max":6156.0}]})"},
      {"a controller that breaks down", &broken, "null"},
      {"this machine, which has none", nullptr, "null"},
  };
  for (const auto& c : cases) {
    AppState state;
    // The pointer is copied into the lambda, and the fakes it points to outlive the loop. With
    // none given, the state keeps its own opener.
    if (c.smc) state.inspect.open_smc = [smc = c.smc] { return smc->open(); };
    const CommandTable table = build_command_table(state);
    EXPECT_EQ(testing::call_command(table, "fan_speeds"), c.answer) << c.name;
  }
  // A reading that fails midway must still give its connection back.
  EXPECT_EQ(broken.open_connections(), 0);
}

}  // namespace
}  // namespace pralix
