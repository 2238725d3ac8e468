/*
 * Checks how bridge keys are encoded, generated and compared: z85_encode turns bytes into text,
 * bridge_key yields such a text or an empty result, and key_matches accepts only an identical
 * text.
 */
#include "lib/bridge_key.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

TEST(BridgeKey, Z85MatchesThePublishedVector) {
  const std::uint8_t hello[] = {0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello), "HelloWorld");
  // Z85 writes four bytes as one big-endian number in five base-85 digits. 0xFFFFFFFF gives %nSc0,
  // where % is digit 82, the whole part of 4294967295 / 85^4.
  const std::uint8_t extremes[] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(z85_encode(extremes), "00000%nSc0");
  const std::uint8_t odd[] = {1, 2, 3};
  EXPECT_THROW(z85_encode(odd), std::invalid_argument);
}

TEST(BridgeKey, EachKeyIsFreshZ85OfSixteenBytes) {
  const auto first = bridge_key();
  const auto second = bridge_key();
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  for (const std::string& key : {*first, *second}) {
    // Sixteen bytes make four groups of four, and each group takes five characters, hence 20.
    EXPECT_EQ(key.size(), 20u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                    ".-:+=^!/*?&<>()[]{}@%$#"),
              std::string::npos);
  }
}

TEST(BridgeKey, OnlyTheExactKeyMatches) {
  struct Case {
    std::string_view presented;
    bool matches;
  };
  const std::string_view expected = "HelloWorld";
  for (const Case& c :
       {Case{"HelloWorld", true}, Case{"HelloWorle", false}, Case{"helloWorld", false},
        Case{"HelloWorl", false}, Case{"HelloWorld!", false}, Case{"", false}}) {
    EXPECT_EQ(key_matches(expected, c.presented), c.matches) << c.presented;
  }
}

}  // namespace
}  // namespace pralix
