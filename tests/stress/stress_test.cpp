/*
 * Checks the CPU load at two levels. The functions are called directly for the clamping of
 * seconds, the rounding of counts and the length of the answer, with short slots or a failing
 * thread start passed in as options. The stress_cpu command is then driven through the command
 * table, and its outcome is read from the recorded reply.
 */
#include "stress/stress.h"

#include <gtest/gtest.h>

#include <limits>
#include <system_error>

#include "lib/app_commands.h"
#include "support/recording_reply.h"

namespace pralix {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

TEST(StressSeconds, AreClampedToFiveThroughOneHundredTwenty) {
  struct Case {
    std::uint64_t secs;
    std::uint64_t clamped;
  };
  for (const Case c :
       {Case{0, 5}, Case{1, 5}, Case{4, 5}, Case{5, 5}, Case{45, 45}, Case{120, 120},
        Case{121, 120}, Case{500, 120}, Case{std::numeric_limits<std::uint64_t>::max(), 120}}) {
    EXPECT_EQ(clamp_stress_seconds(c.secs), c.clamped) << c.secs;
  }
}

TEST(StressEntries, DropTheRemainderOfThousands) {
  // Counts are divided by 1000 and then capped: 123,999 gives 123 and 999 gives 0, while the
  // largest 64-bit value is still too big for 32 bits after the division and is held at the
  // maximum instead of wrapping.
  EXPECT_EQ(stress_entries(std::vector<std::uint64_t>{123'999, 999, 1000, 0, ~0ULL}),
            (std::vector<std::uint32_t>{123, 0, 1, 0, std::numeric_limits<std::uint32_t>::max()}));
}

TEST(RunCpuStress, AnswersOneEntryPerClampedSecond) {
  struct Case {
    std::uint64_t secs;
    std::size_t entries;
  };
  for (const Case c : {Case{0, 5}, Case{1, 5}, Case{45, 45}, Case{500, 120}}) {
    EXPECT_EQ(run_cpu_stress(c.secs, {.slot_length = 2ms}).size(), c.entries) << c.secs;
  }
}

TEST(RunCpuStress, WorkerThatCannotStartAnswersAnEmptyList) {
  const auto entries =
      run_cpu_stress(5, {.slot_length = 1s, .start = [](std::function<void()>) -> std::thread {
                           // std::thread reports a failed start with this type of exception. The
                           // return type is spelled out because a body that just throws would
                           // deduce void.
                           throw std::system_error(EAGAIN, std::generic_category());
                         }});
  EXPECT_TRUE(entries.empty());
}

TEST(StressCpuCommand, ArgumentErrorsFailTheCall) {
  struct Case {
    json args;
    std::string reason;
  };
  const Case cases[] = {
      {json::object(), "command stress_cpu missing required key secs"},
      {{{"secs", -1}}, "invalid value: integer `-1`, expected u64"},
      {{{"secs", 2.5}}, "invalid type: floating point `2.5`, expected u64"},
      {{{"secs", "10"}}, "invalid type: string \"10\", expected u64"},
  };
  AppState state;
  const CommandTable table = build_command_table(state);
  for (const Case& c : cases) {
    auto [call, reply] = testing::make_call("stress_cpu", c.args);
    // Dispatch succeeds because the command exists; the bad argument is reported through the
    // reply.
    ASSERT_TRUE(dispatch_command(table, call));
    const auto answer = reply->wait();
    ASSERT_TRUE(answer) << c.args;
    EXPECT_FALSE(answer->ok) << c.args;
    EXPECT_EQ(answer->text, "invalid args `secs` for command `stress_cpu`: " + c.reason);
  }
}

TEST(StressCpuCommand, ShortRequestRunsTheShortestLoad) {
  AppState state;
  const CommandTable table = build_command_table(state);
  auto [call, reply] = testing::make_call("stress_cpu", json{{"secs", 1}});
  ASSERT_TRUE(dispatch_command(table, call));
  // The request for 1 second is raised to 5 entries and runs without the 2 ms slots used above,
  // hence the long wait.
  const auto answer = reply->wait(60s);
  ASSERT_TRUE(answer);
  ASSERT_TRUE(answer->ok) << answer->text;
  const json entries = json::parse(answer->text);
  ASSERT_TRUE(entries.is_array()) << answer->text;
  ASSERT_EQ(entries.size(), 5u) << answer->text;
  for (const json& e : entries)
    EXPECT_TRUE(e.is_number_unsigned() && e.get<std::uint64_t>() > 0) << answer->text;
}

}  // namespace
}  // namespace pralix
