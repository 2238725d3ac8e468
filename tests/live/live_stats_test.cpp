/*
 * Pins down the arithmetic behind the live figures using readings made up in the tests, with no
 * sampler or running clock. compute_live_stats groups processes by name and turns readings into
 * rounded shares, sizes and rates, which to_json writes as text. traffic_between and rate_seconds
 * are tested on their own; they yield the byte counts and the time base that such rates are made
 * from.
 */
#include "live/live_stats.h"

#include <gtest/gtest.h>

#include <array>

namespace pralix {
namespace {

using platform::InterfaceCounters;
using platform::ProcessReading;
using std::chrono::milliseconds;

// " Helper" and what follows it is cut first, then each .exe ending: "x.exe Helper (GPU)" becomes
// "x.exe", then "x". In the other order the .exe would stay. Matching is case-sensitive, needs the
// leading space and ignores word ends, so "My Helperless" is cut as well.
TEST(LiveStats, GroupNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"Browser Helper (Renderer)", "Browser"},
      {"Browser Helper", "Browser"},
      {"Browser", "Browser"},
      {"tool.exe", "tool"},
      {"a.exe.exe", "a"},
      {"x.exe Helper (GPU)", "x"},
      {" Helper", ""},
      {".exe", ""},
      {"Helper", "Helper"},
      {"tool.EXE", "tool.EXE"},
      {"My Helperless", "My"},
  };
  for (const auto& [name, group] : cases) EXPECT_EQ(group_name(name), group) << name;
}

// The length of per_core_pct is the processor count that shares are divided by. A nonzero secs
// keeps the rates finite.
LiveStats stats_of(std::vector<ProcessReading> processes, size_t cores) {
  LiveReadings readings;
  readings.cpu.per_core_pct.assign(cores, 0.0f);
  readings.processes = processes;
  readings.secs = 1;
  return compute_live_stats(readings);
}

TEST(LiveStats, GroupsProcessesIntoShares) {
  const LiveStats s = stats_of(
      {
          {1, "Browser Helper (Renderer)", 120.0f, 1'048'575},
          {2, "Browser Helper", 80.0f, 1'048'576},
          {3, "Browser", 50.0f, 1'048'577},
          {4, "tool.exe", 1.0f, 1'048'575},
          {5, "tool", 0.0f, 0},
          {6,
           "\xff"
           "bad",
           0.5f, 3'145'728},
      },
      10);
  EXPECT_EQ(s.processes, 6u);
  ASSERT_EQ(s.top.size(), 3u);
  EXPECT_EQ(s.top[0].name, "Browser");
  EXPECT_FLOAT_EQ(s.top[0].cpu_pct, 25.0f);  // 250 % of one core on ten processors
  // The three sizes add up to exactly 3 MiB. Rounding each down before adding would give 0 + 1 + 1
  // = 2, so the bytes are summed first.
  EXPECT_EQ(s.top[0].mem_mb, 3u);
  EXPECT_EQ(s.top[1].name, "tool");
  EXPECT_FLOAT_EQ(s.top[1].cpu_pct, 0.1f);
  EXPECT_EQ(s.top[1].mem_mb, 0u);
  // The invalid byte \xff is replaced by U+FFFD. The literal is split because b, a and d are hex
  // digits and would be read as part of the escape.
  EXPECT_EQ(s.top[2].name,
            "\xEF\xBF\xBD"
            "bad");
  EXPECT_FLOAT_EQ(s.top[2].cpu_pct, 0.1f);  // 0.05 rounds up
  EXPECT_EQ(s.top[2].mem_mb, 3u);
}

TEST(LiveStats, KeepsTheEightLargestShares) {
  for (const int groups : {0, 3, 8, 9, 20}) {
    std::vector<ProcessReading> processes;
    for (int i = 0; i < groups; ++i) {
      // 7 shares no factor with 3, 8, 9 or 20, so the shares are 0 to groups - 1, each once, in
      // shuffled order. With no groups the loop never reaches the modulo.
      processes.push_back({i, "app" + std::to_string(i), static_cast<float>((i * 7) % groups), 0});
    }
    const LiveStats s = stats_of(processes, 1);
    SCOPED_TRACE(groups);
    EXPECT_EQ(s.top.size(), static_cast<size_t>(std::min(groups, 8)));
    for (size_t i = 1; i < s.top.size(); ++i) EXPECT_GE(s.top[i - 1].cpu_pct, s.top[i].cpu_pct);
    if (!s.top.empty()) {
      // The last row kept is the smallest of the largest eight: 20 - 8 = 12 for twenty groups, 3 -
      // 3 = 0 for three.
      EXPECT_FLOAT_EQ(s.top.back().cpu_pct, static_cast<float>(groups - s.top.size()));
    }
  }
  // Where the last row falls among equal shares, the first names are kept, in their order.
  std::vector<ProcessReading> even;
  for (const char* name : {"k", "c", "j", "a", "i", "e", "l", "b", "h", "d", "g"}) {
    even.push_back({static_cast<int>(even.size()) + 1, name, 1.0f, 0});
  }
  // z has the largest share and takes the first row, leaving seven rows for eleven names that tie.
  even.push_back({99, "z", 2.0f, 0});
  std::vector<std::string> names;
  for (const TopProcess& row : stats_of(even, 1).top) names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "b", "c", "d", "e", "g", "h"}));
}

TEST(LiveStats, RoundsInTheFieldsOwnWidth) {
  LiveReadings readings;
  // Total use keeps one decimal, while each core is rounded to a whole number: 36.5 goes up to 37,
  // 36.49 down to 36.
  readings.cpu = {12.25f, {36.5f, 36.49f, 0.0f, 99.5f}};
  readings.secs = 1;
  const LiveStats s = compute_live_stats(readings);
  EXPECT_FLOAT_EQ(s.cpu_pct, 12.3f);
  EXPECT_EQ(s.per_core, (std::vector<float>{37.0f, 36.0f, 0.0f, 100.0f}));

  struct Case {
    float x;
    float expected;
  };
  // 0.35f lies just under 0.35; times ten it rounds to 3.5 in 32 bits, and so up.
  const Case f32_cases[] = {{0.35f, 0.4f}, {12.25f, 12.3f}, {-0.25f, -0.3f}, {7.0f, 7.0f}};
  for (const auto& c : f32_cases) EXPECT_EQ(round1(c.x), c.expected) << c.x;
  // Widened to double, 0.35f is still just under 0.35, so times ten it stays below 3.5 and rounds
  // down. The float overload must therefore not compute in double.
  EXPECT_EQ(round1(static_cast<double>(0.35f)), 0.3);
  // Halves round away from zero: -22.5 becomes -23.
  EXPECT_EQ(round1(-2.25), -2.3);
}

TEST(LiveStats, MemorySwapAndRates) {
  constexpr std::uint64_t GiB = 1ull << 30;
  struct Case {
    platform::MemoryReading memory;
    Traffic traffic;
    double secs;
    std::array<double, 5> expected;  // used, total, swap, down, up
  };
  // Swap in use is total minus free: 2 - 0.5 = 1.5 GiB. In the second case free exceeds total and
  // the answer is 0, where unsigned subtraction would wrap. Its memory is one byte past GiB / 20,
  // just enough to round up to 0.1. The first download is 8,000,000 bits over 0.2 s, or 40 Mbit/s.
  const Case cases[] = {
      {{16 * GiB, GiB * 13 / 4, 2 * GiB, GiB / 2},
       {1'000'000, 250'000},
       0.2,
       {3.3, 16, 1.5, 40, 10}},
      {{GiB / 20 + 1, GiB / 20 + 1, GiB, 2 * GiB}, {125'000'000, 0}, 2.0, {0.1, 0.1, 0, 500, 0}},
  };
  for (const auto& c : cases) {
    LiveReadings readings;
    readings.memory = c.memory;
    readings.traffic = c.traffic;
    readings.secs = c.secs;
    const LiveStats s = compute_live_stats(readings);
    const std::array<double, 5> got = {s.mem_used_gb, s.mem_total_gb, s.swap_used_gb,
                                       s.net_down_mbps, s.net_up_mbps};
    EXPECT_EQ(got, c.expected);
    EXPECT_TRUE(s.per_core.empty());  // no processor reported
  }
}

// Only interfaces in both readings count, by their growth: en0 adds 200 and 30, utun3 5 and 1, e 1
// and 1. The loopback ones are left out, and eth1, whose counters fell, must not wrap to a huge
// value.
TEST(LiveStats, CountsTrafficOutsideLoopback) {
  const std::vector<InterfaceCounters> before = {
      {"lo", 0, 0},    {"lo0", 0, 0}, {"lo1", 0, 0},        {"en0", 100, 10},
      {"utun3", 5, 5}, {"e", 0, 0},   {"eth1", 5000, 5000}, {"gone0", 0, 0},
  };
  const std::vector<InterfaceCounters> now = {
      {"lo", 1000, 1000},   {"lo0", 1000, 1000}, {"lo1", 1000, 1000}, {"en0", 300, 40},
      {"utun3", 10, 6},     {"e", 1, 1},         {"eth1", 10, 10},  // reset: adds nothing
      {"new0", 7000, 7000},                                         // no baseline yet
  };
  const Traffic t = traffic_between(before, now);
  EXPECT_EQ(t.rx_bytes, 200u + 5 + 1);
  EXPECT_EQ(t.tx_bytes, 30u + 1 + 1);
}

// Gaps under 0.2 s, zero and negative ones included, count as 0.2 s. Longer gaps keep their
// nanoseconds.
TEST(LiveStats, RateTimeBaseHasAFloor) {
  const std::chrono::steady_clock::time_point t0{std::chrono::seconds(100)};
  EXPECT_DOUBLE_EQ(rate_seconds(t0, t0 + milliseconds(50)), 0.2);
  EXPECT_DOUBLE_EQ(rate_seconds(t0, t0), 0.2);
  EXPECT_DOUBLE_EQ(rate_seconds(t0, t0 - milliseconds(500)), 0.2);
  EXPECT_DOUBLE_EQ(rate_seconds(t0, t0 + std::chrono::nanoseconds(2'000'000'001)), 2.000000001);
}

TEST(LiveStats, JsonKeysInOrder) {
  LiveStats s;
  s.cpu_pct = 12.3f;
  s.per_core = {37.0f, 0.1f};
  s.mem_used_gb = 3.3;
  s.mem_total_gb = 16.0;
  s.net_down_mbps = 0.1;
  s.processes = 412;
  s.top = {{"Browser", 25.0f, 3}};
  // Compared as text to fix the key order and the number format: 12.3f must not appear with the
  // extra digits it gains as a double, and whole values keep their ".0".
  EXPECT_EQ(to_json(s),
            R"({"cpu_pct":12.3,"per_core":[37.0,0.1],"mem_used_gb":3.3,"mem_total_gb":16.0,)"
            R"("swap_used_gb":0.0,"net_down_mbps":0.1,"net_up_mbps":0.0,"processes":412,)"
            R"("top":[{"name":"Browser","cpu_pct":25.0,"mem_mb":3}]})");
  EXPECT_EQ(to_json(LiveStats{}),
            R"({"cpu_pct":0.0,"per_core":[],"mem_used_gb":0.0,"mem_total_gb":0.0,)"
            R"("swap_used_gb":0.0,"net_down_mbps":0.0,"net_up_mbps":0.0,"processes":0,"top":[]})");
}

}  // namespace
}  // namespace pralix
