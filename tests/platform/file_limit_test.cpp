#include "platform/file_limit.h"

#include <gtest/gtest.h>

namespace pralix::platform {
namespace {

constexpr rlim_t kInfinite = RLIM_INFINITY;

TEST(FileLimit, RaisedAsFarAsTheHardLimitAndTheKernelAllowNeverLower) {
  struct Case {
    rlim_t soft, hard;
    std::optional<rlim_t> ceiling;
    rlim_t raised;
  };
  const Case cases[] = {
      {1024, 524288, 1048576, 524288},  // a desktop session's limits
      {1024, 4096, 1048576, 4096},
      {1024, kInfinite, 1048576, 1048576},  // an infinite hard limit bounds nothing
      {1024, kInfinite, 65536, 65536},
      {1024, 524288, std::nullopt, 524288},
      {1024, kInfinite, std::nullopt, 1024},  // nothing says how far
      {20000, 20000, 1048576, 20000},
      {kInfinite, kInfinite, 1048576, kInfinite},  // already unbounded
      {4096, 524288, 2048, 4096},                  // a ceiling below the soft limit lowers nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.soft << " / " << c.hard << " / "
                                      << (c.ceiling ? std::to_string(*c.ceiling) : "none"));
    EXPECT_EQ(raised_file_limit({c.soft, c.hard}, c.ceiling), c.raised);
  }
}

TEST(FileLimit, AnInfiniteSoftLimitCountsAsTheKernelsCeiling) {
  EXPECT_EQ(usable_file_limit({1024, kInfinite}, 1048576), 1024u);
  EXPECT_EQ(usable_file_limit({kInfinite, kInfinite}, 65536), 65536u);
  EXPECT_EQ(usable_file_limit({kInfinite, kInfinite}, std::nullopt), 1048576u);
}

TEST(FileLimit, TheKernelsCeilingIsRead) {
  const auto ceiling = kernel_file_ceiling();
  ASSERT_TRUE(ceiling);
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
  // The kernel refuses a hard limit above its ceiling.
  EXPECT_LE(limit.rlim_max, *ceiling);
}

}  // namespace
}  // namespace pralix::platform
