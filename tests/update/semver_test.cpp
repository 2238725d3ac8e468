/*
 * Tests which texts parse_semver takes as versions and how compare ranks the parsed results, with
 * hand-picked texts and no shared state.
 */
#include "update/semver.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

TEST(SemVer, ReadsVersionsAndRefusesOtherText) {
  const auto v = parse_semver("1.20.3-rc.1+build.7");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->major, 1u);
  EXPECT_EQ(v->minor, 20u);
  EXPECT_EQ(v->patch, 3u);
  // The text after the hyphen is split at its dots and kept as strings, so even the numeric part
  // stays "1"; the build part is left out.
  EXPECT_EQ(v->pre_release, (std::vector<std::string>{"rc", "1"}));

  // Leading zeros are refused in the three numbers and in numeric pre-release parts alike, and a
  // 20-digit number fails instead of wrapping around.
  for (const char* bad :
       {"", "1", "1.2", "1.2.3.4", "01.2.3", "1.02.3", "1.2.3-", "1.2.3-01", "1.2.3-a..b", "1.2.3+",
        "v1.2.3", "1.2.3 ", " 1.2.3", "1.-2.3", "99999999999999999999.0.0", "1.2.3-rc_1"}) {
    EXPECT_FALSE(parse_semver(bad)) << bad;
  }
}

// Each version ranks strictly above the one before it.
TEST(SemVer, OrdersByPrecedence) {
  const char* ascending[] = {"0.3.2",      "0.3.3-alpha",  "0.3.3-alpha.1", "0.3.3-alpha.beta",
                             "0.3.3-beta", "0.3.3-beta.2", "0.3.3-beta.11", "0.3.3-rc.1",
                             "0.3.3",      "0.3.10",       "0.4.0",         "1.0.0",
                             "10.0.0"};
  for (size_t i = 1; i < std::size(ascending); ++i) {
    const auto lower = parse_semver(ascending[i - 1]), higher = parse_semver(ascending[i]);
    ASSERT_TRUE(lower && higher) << ascending[i];
    EXPECT_EQ(compare(*higher, *lower), std::strong_ordering::greater) << ascending[i];
    EXPECT_EQ(compare(*lower, *higher), std::strong_ordering::less) << ascending[i];
  }
  // Text after the plus has no say in the ranking.
  EXPECT_EQ(compare(*parse_semver("0.3.3+one"), *parse_semver("0.3.3+two")),
            std::strong_ordering::equal);
}

}  // namespace
}  // namespace pralix
