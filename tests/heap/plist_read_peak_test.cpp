/*
 * Builds each hostile list at up to the larger of the two message limits, reads it, and measures
 * how far the heap rises above what was held before. Whether the list is read or refused must
 * match its entry, and the peak must stay within the goal in both cases.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "devicelink/services/lockdown.h"
#include "devicelink/usbmuxd/usbmuxd.h"
#include "heap/heap_watch.h"
#include "plist/codec.h"
#include "support/hostile_plists.h"

namespace pralix::plist {
namespace {

// The largest message either limit lets through.
constexpr std::size_t kLimit =
    std::max(devicelink::kMaxLockdownMessage, devicelink::kMaxUsbmuxBody);
// The most a read of such a message may hold at its peak.
constexpr std::size_t kGoal = 256u << 20;

TEST(PlistReadPeak, AnyListTheLimitsLetThroughIsReadWithin256MiB) {
  for (const testing::HostileList& list : testing::hostile_lists()) {
    const std::vector<std::uint8_t> bytes = list.make(kLimit);
    ASSERT_LE(bytes.size(), kLimit) << list.name;
    // Taken once the input is built, so the peak minus this leaves the message's own bytes out.
    const std::size_t before = testing::heap::held();
    testing::heap::reset_peak();
    bool read = true;
    try {
      (void)read_plist(bytes);
    } catch (const Error&) {
      read = false;
    }
    const std::size_t peak = testing::heap::peak() - before;
    std::printf("%-45s %s, peak %6.1f MiB, %5.1f bytes a byte\n", list.name,
                read ? "read   " : "refused", peak / 1048576.0, double(peak) / bytes.size());
    EXPECT_EQ(read, list.read) << list.name;
    EXPECT_LE(peak, kGoal) << list.name;
  }
}

}  // namespace
}  // namespace pralix::plist
