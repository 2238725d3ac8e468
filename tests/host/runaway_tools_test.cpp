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
// Room for a machine busy with other work.
constexpr auto kSlack = 30s;

// Each command answers within the limits of its runs, the host's memory grows by less than four
// times the output that a run may keep, and no process of the tools is left afterwards.
TEST(RunawayTools, CommandsAnswerInTimeAndBoundedMemory) {
  struct Case {
    const char* name;
    std::function<void(testing::FakeTools&)> plant;
    const char* command;
    std::chrono::seconds limits;  // of the command's tool runs, together
    std::string answer;
  };
  const Case cases[] = {
      {"a tool printing 40 MiB",
       [](testing::FakeTools& t) { t.flood("ioreg", kBattery, 40 * 1024 * 1024); },
       "battery_sample", 10s, "null"},
      {"a tool that hangs", [](testing::FakeTools& t) { t.hang("ioreg", kBattery); },
       "battery_sample", 10s, "null"},
      {"a tool leaving a child that holds its output",
       [](testing::FakeTools& t) {
         t.leave_child("system_profiler", {"SPHardwareDataType"},
                       "Hardware:\n\n    Hardware Overview:\n\n"
                       "      Serial Number (system): C02XK1YZJG5H\n");
       },
       "full_serial", 60s, "\"C02XK1YZJG5H\""},
  };
  for (const Case& c : cases) {
    testing::FakeTools tools;
    c.plant(tools);
    testing::TempDir home;
    testing::TestHostProcess host(home.path().string(), {});
    ASSERT_EQ(host.call("gpu_sample").status, 200);
    ASSERT_TRUE(testing::reset_peak_memory(host.pid()));
    const auto idle = testing::status_bytes(host.pid(), "VmRSS");
    ASSERT_TRUE(idle);

    const auto started = Clock::now();
    const auto answer = host.call(c.command);
    EXPECT_LT(Clock::now() - started, c.limits + kSlack) << c.name;
    EXPECT_EQ(answer.status, 200) << c.name;
    EXPECT_EQ(answer.body, c.answer) << c.name;
    const auto peak = testing::status_bytes(host.pid(), "VmHWM");
    ASSERT_TRUE(peak);
    EXPECT_LE(*peak, *idle + 4 * kOutputLimitBytes) << c.name << ", idle " << *idle;
    EXPECT_FALSE(tools.pids().empty()) << c.name;
    for (const pid_t pid : tools.pids()) {
      EXPECT_TRUE(testing::holds_within([pid] { return !testing::is_running(pid); }, kSlack))
          << c.name;
    }
    EXPECT_EQ(host.stop(), 0) << c.name;
  }
}

// The host ends while a command still waits for its tool: the call's body keeps what it uses,
// and the tool ends with the host.
TEST(RunawayTools, NoToolOutlivesTheHost) {
  testing::FakeTools tools;
  tools.hang("ioreg", kBattery);
  testing::TempDir home;
  testing::TestHostProcess host(home.path().string(), {});
  std::thread caller([&host] { host.call("battery_sample"); });
  EXPECT_TRUE(testing::holds_within([&] { return !tools.pids().empty(); }, kSlack));
  EXPECT_EQ(host.stop(), 0);
  caller.join();
  for (const pid_t pid : tools.pids()) {
    EXPECT_TRUE(testing::holds_within([pid] { return !testing::is_running(pid); }, kSlack)) << pid;
  }
}

}  // namespace
}  // namespace pralix
