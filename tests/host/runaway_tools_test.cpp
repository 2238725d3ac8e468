// Tools that misbehave, under the test host: each command still answers within the time limits
// of its runs, the host's memory stays bounded, and no tool outlives the host.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/fake_tools.h"
#include "support/process_readings.h"
#include "support/temp_dir.h"
#include "support/test_host_process.h"
#include "util/spawn.h"

namespace pralix {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kBattery = {"-rn", "AppleSmartBattery", "-l"};
// Room for a machine busy with other work; the limits themselves are seconds apart from it.
constexpr auto kSlack = 30s;

bool ends_within(const std::function<bool()>& done, std::chrono::seconds limit) {
  for (const auto until = Clock::now() + limit; !done() && Clock::now() < until;) {
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

// A tool that prints 40 MiB is read to its end but only its first 32 MiB are kept: the command
// answers as for an unreadable run, with the host's memory grown by far less than it printed
// held several times over.
TEST(RunawayTools, ToolOutputIsKeptWithinItsLimit) {
  testing::FakeTools tools;
  tools.flood("ioreg", kBattery, 40 * 1024 * 1024);
  testing::TempDir home;
  testing::TestHostProcess host(home.path().string(), {});
  ASSERT_EQ(host.call("gpu_sample").status, 200);
  ASSERT_TRUE(testing::reset_peak_memory(host.pid()));
  const auto idle = testing::status_bytes(host.pid(), "VmRSS");
  ASSERT_TRUE(idle);

  const auto started = Clock::now();
  const auto answer = host.call("battery_sample");
  EXPECT_LT(Clock::now() - started, 10s + kSlack);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "null");
  const auto peak = testing::status_bytes(host.pid(), "VmHWM");
  ASSERT_TRUE(peak);
  EXPECT_LE(*peak, *idle + 4 * kOutputLimitBytes) << "idle " << *idle;
  EXPECT_EQ(host.stop(), 0);
}

TEST(RunawayTools, AHungToolIsEndedAtItsLimit) {
  testing::FakeTools tools;
  tools.hang("ioreg", kBattery);
  testing::TempDir home;
  testing::TestHostProcess host(home.path().string(), {});
  const auto started = Clock::now();
  const auto answer = host.call("battery_sample");
  EXPECT_LT(Clock::now() - started, 10s + kSlack);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "null");
  ASSERT_EQ(tools.pids().size(), 1u);
  EXPECT_FALSE(testing::is_running(tools.pids()[0]));
  EXPECT_EQ(host.stop(), 0);
}

// The tool ends but leaves a child holding its output: what it printed is the answer, and the
// child ends with the tool's group.
TEST(RunawayTools, AChildLeftHoldingTheOutputIsEnded) {
  testing::FakeTools tools;
  tools.leave_child("system_profiler", {"SPHardwareDataType"},
                    "Hardware:\n\n    Hardware Overview:\n\n"
                    "      Serial Number (system): C02XK1YZJG5H\n");
  testing::TempDir home;
  testing::TestHostProcess host(home.path().string(), {});
  const auto started = Clock::now();
  const auto answer = host.call("full_serial");
  EXPECT_LT(Clock::now() - started, 60s + kSlack);
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body, "\"C02XK1YZJG5H\"");
  const auto pids = tools.pids();
  ASSERT_EQ(pids.size(), 2u);  // the tool, then the child it left
  EXPECT_TRUE(ends_within([&] { return !testing::is_running(pids[1]); }, kSlack));
  EXPECT_EQ(host.stop(), 0);
}

// The host ends while a command still waits for its tool: the call's body keeps what it uses,
// and the tool ends with the host.
TEST(RunawayTools, NoToolOutlivesTheHost) {
  testing::FakeTools tools;
  tools.hang("ioreg", kBattery);
  testing::TempDir home;
  testing::TestHostProcess host(home.path().string(), {});
  std::thread caller([&host] { host.call("battery_sample"); });
  EXPECT_TRUE(ends_within([&] { return !tools.pids().empty(); }, kSlack));
  EXPECT_EQ(host.stop(), 0);
  caller.join();
  for (const pid_t pid : tools.pids()) {
    EXPECT_TRUE(ends_within([pid] { return !testing::is_running(pid); }, kSlack)) << pid;
  }
}

}  // namespace
}  // namespace pralix
