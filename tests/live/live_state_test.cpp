/*
 * Tests LiveState with a scripted sampler and a clock moved by hand, so rates come out exact and
 * sampler calls can be counted. Construction takes processor and network baselines; each
 * successful sample() then measures traffic since the previous one and moves the baseline. Once a
 * sample has thrown, later ones answer zeros without asking the sampler.
 */
#include "live/live_state.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace pralix {
namespace {

using namespace std::chrono_literals;
using platform::InterfaceCounters;
using platform::ProcessReading;

// Answers scripted readings and counts what it is asked.
class FakeSampler : public platform::Sampler {
 public:
  struct Calls {
    int cpu = 0, memory = 0, processes = 0, interfaces = 0;
  };

  platform::CpuUsage refresh_cpu() override {
    ++calls.cpu;
    return cpu;
  }
  platform::MemoryReading read_memory() override {
    ++calls.memory;
    return memory;
  }
  const std::vector<ProcessReading>& refresh_processes() override {
    ++calls.processes;
    // Thrown after counting, so a failed read still shows in calls.
    if (fail_processes) throw std::runtime_error("process table unreadable");
    return processes;
  }
  std::vector<InterfaceCounters> read_interfaces() override {
    ++calls.interfaces;
    return interfaces;
  }

  Calls calls;
  platform::CpuUsage cpu{50.0f, {40.0f, 60.0f}};
  platform::MemoryReading memory{8ull << 30, 2ull << 30, 0, 0};
  std::vector<ProcessReading> processes{{1, "init", 10.0f, 4 << 20}};
  std::vector<InterfaceCounters> interfaces{{"en0", 1000, 1000}, {"lo0", 0, 0}};
  bool fail_processes = false;
};

// LiveState owns the sampler; the raw pointer lets tests change readings and is valid only while
// state lives. The clock callback captures this, so a Fixture must stay where it was built.
struct Fixture {
  Fixture() {
    auto owned = std::make_unique<FakeSampler>();
    sampler = owned.get();
    state = std::make_unique<LiveState>(std::move(owned), [this] { return now; });
  }
  FakeSampler* sampler;
  std::chrono::steady_clock::time_point now{100s};
  std::unique_ptr<LiveState> state;
};

TEST(LiveState, StartsWithProcessorAndNetworkBaselines) {
  Fixture f;
  EXPECT_EQ(f.sampler->calls.cpu, 1);
  EXPECT_EQ(f.sampler->calls.interfaces, 1);
  EXPECT_EQ(f.sampler->calls.memory, 0);
  EXPECT_EQ(f.sampler->calls.processes, 0);

  f.now += 2s;
  // Upload is 125,000 bytes, or 1,000,000 bits, over 2 s: 0.5 Mbit/s. The 9 MB on lo0 must not
  // count.
  f.sampler->interfaces = {{"en0", 501'000, 126'000}, {"lo0", 9'000'000, 9'000'000}};
  const LiveStats first = f.state->sample();
  EXPECT_DOUBLE_EQ(first.net_down_mbps, 2.0);  // 500 kB in 2 s
  EXPECT_DOUBLE_EQ(first.net_up_mbps, 0.5);
  EXPECT_FLOAT_EQ(first.cpu_pct, 50.0f);
  EXPECT_EQ(first.per_core, (std::vector<float>{40.0f, 60.0f}));
  EXPECT_DOUBLE_EQ(first.mem_used_gb, 2.0);
  EXPECT_EQ(first.processes, 1u);
  ASSERT_EQ(first.top.size(), 1u);
  // The process uses 10 % of one core, which is 5 % of the two processors.
  EXPECT_FLOAT_EQ(first.top[0].cpu_pct, 5.0f);
  EXPECT_EQ(first.top[0].mem_mb, 4u);

  // 50 ms later the time base is 0.2 s; the baseline moved with the previous call.
  f.now += 50ms;
  // 250,000 bytes are 2,000,000 bits, and over 0.2 s that makes 10 Mbit/s; the true 50 ms would
  // give 40.
  f.sampler->interfaces = {{"en0", 751'000, 126'000}, {"lo0", 0, 0}};
  const LiveStats second = f.state->sample();
  EXPECT_DOUBLE_EQ(second.net_down_mbps, 10.0);
  EXPECT_DOUBLE_EQ(second.net_up_mbps, 0.0);
}

TEST(LiveState, ClockGoingBackUsesTheFloor) {
  Fixture f;
  f.now -= 1s;
  // 25,000 bytes over the 0.2 s floor make 1 Mbit/s.
  f.sampler->interfaces = {{"en0", 26'000, 1000}};
  EXPECT_DOUBLE_EQ(f.state->sample().net_down_mbps, 1.0);
}

TEST(LiveState, AFailedSampleLeavesEveryLaterAnswerZero) {
  Fixture f;
  f.now += 2s;
  EXPECT_EQ(f.state->sample().processes, 1u);

  f.sampler->fail_processes = true;
  EXPECT_THROW(f.state->sample(), std::runtime_error);
  // The sampler works again from here, so the zeros below come from LiveState remembering the
  // failure.
  f.sampler->fail_processes = false;
  const FakeSampler::Calls after_failure = f.sampler->calls;

  for (int i = 0; i < 3; ++i) {
    f.now += 2s;
    EXPECT_EQ(to_json(f.state->sample()), to_json(LiveStats{}));
  }
  EXPECT_EQ(f.sampler->calls.cpu, after_failure.cpu);
  EXPECT_EQ(f.sampler->calls.memory, after_failure.memory);
  EXPECT_EQ(f.sampler->calls.processes, after_failure.processes);
  EXPECT_EQ(f.sampler->calls.interfaces, after_failure.interfaces);
}

}  // namespace
}  // namespace pralix
