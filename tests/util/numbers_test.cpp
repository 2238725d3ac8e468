/*
 * Checks the saturating sum and the parsers that turn text into integers and floats. A parser
 * takes the whole text or answers nothing: spaces, units and doubled signs are refused. Integers
 * out of range are refused as well, while floats out of range become infinity or zero.
 */
#include "util/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pralix {
namespace {

TEST(Numbers, SumsStopAtTheLargestValue) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::uint64_t a, b, sum;
  };
  // The last row adds 2^63 to itself: the true sum 2^64 would wrap to 0 in 64 bits, and the answer
  // must be kMax instead.
  const Case cases[] = {
      {0, 0, 0},
      {2, 3, 5},
      {kMax - 1, 1, kMax},
      {kMax, 1, kMax},
      {kMax / 2 + 1, kMax / 2 + 1, kMax},
  };
  for (const auto& c : cases) EXPECT_EQ(add_saturated(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST(Numbers, UnsignedAndSigned) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> u64;
    std::optional<std::int64_t> i64;
  };
  // Both parsers read the same text, so a row also shows where their ranges part: "-1500" is only
  // signed, and 18446744073709551615 only unsigned. The signed limits are tried at the last value
  // that fits and, on the negative side, one past it.
  const Case cases[] = {
      {"0", 0, 0},
      {"+42", 42, 42},
      {"-1500", std::nullopt, -1500},
      {"18446744073709551615", 18446744073709551615u, std::nullopt},
      {"18446744073709551616", std::nullopt, std::nullopt},
      {"9223372036854775807", 9223372036854775807u, 9223372036854775807},
      {"-9223372036854775808", std::nullopt, std::numeric_limits<std::int64_t>::min()},
      {"-9223372036854775809", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"+", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"++1", std::nullopt, std::nullopt},
      {" 1", std::nullopt, std::nullopt},
      {"1 ", std::nullopt, std::nullopt},
      {"12.5", std::nullopt, std::nullopt},
      {"0x10", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_u64(c.text), c.u64) << c.text;
    EXPECT_EQ(parse_i64(c.text), c.i64) << c.text;
  }
  EXPECT_EQ(parse_u32("4294967295"), 4294967295u);
  EXPECT_EQ(parse_u32("4294967296"), std::nullopt);
}

TEST(Numbers, Floats) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // 1e60 is beyond the float range and 1e-60 below its smallest value; both are well-formed text,
  // so they give infinity and zero and not an empty answer.
  const Case cases[] = {
      {"87", 87.0f},      {"+87.5", 87.5f},      {"-1.25", -1.25f},     {"2e3", 2000.0f},
      {".5", 0.5f},       {"1e60", inf},         {"1e-60", 0.0f},       {"87 ", std::nullopt},
      {"", std::nullopt}, {"+-1", std::nullopt}, {"8 7", std::nullopt}, {"87%", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_f32(c.text), c.value) << c.text;

  // The same text rules in double width, with its own range.
  EXPECT_EQ(parse_f64("+87.3"), 87.3);
  EXPECT_EQ(parse_f64("1e60"), 1e60);
  EXPECT_EQ(parse_f64("1e400"), std::numeric_limits<double>::infinity());
  // Negative and positive zero compare equal, so this holds for a zero of either sign.
  EXPECT_EQ(parse_f64("-1e-400"), -0.0);
  EXPECT_EQ(parse_f64("87%"), std::nullopt);

  EXPECT_EQ(digits_to_f32("4500"), 4500.0f);
  // 16777217 is 2^24 + 1, halfway between two floats, and the tie goes to the even one, 16777216.
  EXPECT_EQ(digits_to_f32("16777217"), 16777216.0f);  // rounded to the nearest float
  EXPECT_EQ(digits_to_f32(std::string(50, '9')), inf);
  // Nothing but digits is taken here, not even the sign, point or exponent that parse_f32 accepts.
  for (const char* not_digits : {"", "-1", "+1", "1.5", "1e3"}) {
    EXPECT_EQ(digits_to_f32(not_digits), std::nullopt) << not_digits;
  }
}

}  // namespace
}  // namespace pralix
