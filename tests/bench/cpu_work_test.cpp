/*
 * Pins the processor work unit to fixed results, since a change in its arithmetic would make
 * scores incomparable, and checks how the processor count is derived.
 */
#include "bench/cpu_work.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

TEST(CpuWorkUnit, MatchesItsVectors) {
  struct Case {
    std::uint64_t in;
    std::uint64_t out;
  };
  // 0 and 1 (and 2 and 3) meet after the low bit is set.
  for (const Case c :
       {Case{0, 0xF6C70BA559C39C3E}, Case{1, 0xF6C70BA559C39C3E}, Case{2, 0xAA980C0432451955},
        Case{3, 0xAA980C0432451955}, Case{0xFFFFFFFFFFFFFFFF, 0x7F7586378FC88D47}}) {
    EXPECT_EQ(cpu_work_unit(c.in), c.out) << std::hex << c.in;
  }
}

// sysconf answers -1 when it fails; that and zero become 1, so there is at least one worker.
TEST(ProcessorCount, IsAtLeastOne) {
  struct Case {
    long online;
    std::size_t count;
  };
  for (const Case c : {Case{-1, 1}, Case{0, 1}, Case{1, 1}, Case{8, 8}}) {
    EXPECT_EQ(processor_count_from(c.online), c.count) << c.online;
  }
}

}  // namespace
}  // namespace pralix
