// clang-format off
// Asio comes before every other header here, on purpose: the build's setting must reach it.
#include <asio/detail/config.hpp>
#include <gtest/gtest.h>
#include "devicelink/asio_setting.h"
// clang-format on

namespace pralix::testing {

bool aligned_alloc_seen_with_asio_first() {
  return kAsioAlignedAllocHere;
}

namespace {

// Two bodies of Asio's aligned allocation in one program break the one-definition rule; a
// sanitized program linked in another order then frees with the wrong function.
TEST(AsioSetting, IsTheSameWhicheverHeaderComesFirst) {
  EXPECT_EQ(aligned_alloc_seen_with_asio_first(), aligned_alloc_seen_with_standard_first());
  EXPECT_FALSE(aligned_alloc_seen_with_asio_first());
}

}  // namespace
}  // namespace pralix::testing
