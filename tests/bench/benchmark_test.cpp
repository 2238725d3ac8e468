/*
 * Checks the benchmark from its arithmetic up to the command that the page calls. The score
 * functions turn per-second counters into figures, and the suite gathers those figures with the
 * disk speeds in one record, which is written as JSON. Most suite tests use a shortened plan, and
 * one runs the full length through the command table. A disk failure costs only the disk figures,
 * whereas a worker that cannot start empties the whole record. The suite's temporary file must be
 * gone after every run.
 */
#include "bench/benchmark.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <system_error>

#include "lib/app_commands.h"
#include "support/recording_reply.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Counters = std::vector<std::uint64_t>;
constexpr std::uint32_t kU32Max = std::numeric_limits<std::uint32_t>::max();

// Has to equal the name the suite gives its own file, process id included; otherwise the "name
// taken" case would block nothing and the checks for a leftover file would look at the wrong path.
std::string speed_file_name() {
  return "pralix-speed-" + std::to_string(getpid()) + ".tmp";
}

// The score is the sum of counters 8 and 9 as a percentage of counters 1 and 2, rounded and held
// at 100. With 400 + 445 over 500 + 500 it is 84.5, so 85. No early work gives 100, which avoids a
// division by zero.
TEST(BenchmarkScores, SustainComparesSecondsEightAndNineWithOneAndTwo) {
  struct Case {
    const char* name;
    Counters counters;
    std::uint32_t pct;
  };
  const Case cases[] = {
      {"steady", {1, 100, 100, 5, 5, 5, 5, 5, 100, 100}, 100},
      {"twice the early work", {0, 100, 100, 0, 0, 0, 0, 0, 200, 200}, 100},
      {"84.5 rounds up", {0, 500, 500, 0, 0, 0, 0, 0, 400, 445}, 85},
      {"84.4 rounds down", {0, 500, 500, 0, 0, 0, 0, 0, 400, 444}, 84},
      {"nothing early", {999, 0, 0, 999, 999, 999, 999, 999, 999, 999}, 100},
      {"nothing late", {0, 7, 3, 0, 0, 0, 0, 0, 0, 0}, 0},
      {"seconds 0 and 3 to 7 do not count", {9999, 10, 10, 1, 1, 1, 1, 9999, 5, 5}, 50},
  };
  for (const Case& c : cases) EXPECT_EQ(sustain_pct(c.counters), c.pct) << c.name;
}

// Ten counters of 1,000,000 over ten seconds are 1,000,000 units a second, so 1000. The ten
// seconds are fixed: a single counter of 14,999 is still divided by ten and gives 1.4999, so 1.
TEST(BenchmarkScores, ScoresAreUnitsPerSecondInThousandsRoundedAndHeldIn32Bits) {
  struct Multi {
    Counters counters;
    std::uint32_t score;
  };
  for (const Multi& c : {Multi{Counters(10, 1'000'000), 1000},
                         Multi{{15'000, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2}, Multi{{14'999}, 1},
                         Multi{{~0ULL, 2}, 0} /* the sum wraps */, Multi{{~0ULL - 1}, kU32Max}}) {
    EXPECT_EQ(multi_core_score(c.counters), c.score) << c.counters[0];
  }
  // 5000 units in 2 s are 2.5 thousand a second, so 3. A length of zero gives the largest 32-bit
  // value, as does a rate too large for the type.
  struct Single {
    std::uint64_t count;
    double secs;
    std::uint32_t score;
  };
  for (const Single& c : {Single{5000, 2, 3}, Single{4999, 2, 2}, Single{0, 2, 0},
                          Single{1'000'000, 0, kU32Max}, Single{~0ULL, 1, kU32Max}}) {
    EXPECT_EQ(single_core_score(c.count, c.secs), c.score) << c.count << " in " << c.secs;
  }
}

// A default record has null for each figure but the thread count, which is a plain 0. JSON has no
// infinity, so an infinite speed is written as null too, and a whole disk speed keeps its ".0".
TEST(BenchmarkResult, WritesItsFieldsInOrderWithNulls) {
  EXPECT_EQ(to_json(BenchmarkResult{}),
            R"({"disk_write_mbs":null,"disk_read_mbs":null,"cpu_single":null,"cpu_multi":null,)"
            R"("threads":0,"cpu_sustain_pct":null})");
  const BenchmarkResult full{.disk_write_mbs = 1074,
                             .disk_read_mbs = std::numeric_limits<double>::infinity(),
                             .cpu_single = 51,
                             .cpu_multi = 402,
                             .threads = 8,
                             .cpu_sustain_pct = 97};
  EXPECT_EQ(to_json(full),
            R"({"disk_write_mbs":1074.0,"disk_read_mbs":null,"cpu_single":51,"cpu_multi":402,)"
            R"("threads":8,"cpu_sustain_pct":97})");
}

// Small sizes keep the suite tests short. Members not named here, such as the function that starts
// threads, keep their defaults.
BenchmarkPlan quick_plan(const fs::path& folder) {
  return {.temp_folder = folder.string(),
          .disk_mib = 8,
          .single_core_length = 50ms,
          .slot_length = 20ms};
}

// The folder is built by a function because each case gets a fresh temporary directory, whose path
// is known only inside the loop.
TEST(BenchmarkSuite, DiskFailuresLeaveTheProcessorPartComplete) {
  struct Case {
    const char* name;
    std::function<fs::path(const testing::TempDir&)> folder;
    bool disk;
  };
  const Case cases[] = {
      {"writable folder", [](const testing::TempDir& d) { return d.path(); }, true},
      {"missing folder", [](const testing::TempDir& d) { return d.path() / "absent"; }, false},
      {"name taken",
       [](const testing::TempDir& d) {
         d.write(speed_file_name(), "someone's");
         return d.path();
       },
       false},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    const fs::path folder = c.folder(dir);
    // Noted before the run so that one check afterwards covers both rules: the suite removes the
    // file it made, and it leaves alone a file that was already there under that name.
    const bool taken = fs::exists(folder / speed_file_name());

    const BenchmarkResult r = run_benchmark_suite(quick_plan(folder));

    EXPECT_EQ(r.disk_write_mbs.has_value(), c.disk) << c.name;
    EXPECT_EQ(r.disk_read_mbs.has_value(), c.disk) << c.name;
    if (c.disk) {
      EXPECT_GT(*r.disk_write_mbs, 0) << c.name;
    }
    EXPECT_EQ(r.threads, static_cast<std::uint64_t>(sysconf(_SC_NPROCESSORS_ONLN))) << c.name;
    ASSERT_TRUE(r.cpu_single && r.cpu_multi && r.cpu_sustain_pct) << c.name;
    EXPECT_LE(*r.cpu_sustain_pct, 100u) << c.name;
    EXPECT_EQ(fs::exists(folder / speed_file_name()), taken) << c.name;
  }
}

// The first worker starts and the second throws, so the suite has to give up with a thread already
// running. The folder is writable, yet the expected record has no disk figures either.
TEST(BenchmarkSuite, WorkerThatCannotStartAnswersTheEmptyRecord) {
  testing::TempDir dir;
  BenchmarkPlan plan = quick_plan(dir.path());
  std::size_t starts = 0;
  plan.start = [&](std::function<void()> body) {
    if (++starts == 2) throw std::system_error(EAGAIN, std::generic_category());
    return start_thread(std::move(body));
  };
  EXPECT_EQ(to_json(run_benchmark_suite(plan)), to_json(BenchmarkResult{}));
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// The one full-length run: the command as the page calls it, 512 MiB and 12 s of processor work.
TEST(RunBenchmarksCommand, AnswersACompleteRecordAndLeavesNoFile) {
  testing::TempDir dir;
  // Sends the command's temporary file into this directory, so the emptiness check at the end
  // covers it.
  const testing::ScopedEnv tmpdir("TMPDIR", dir.path().string());
  AppState state;
  const CommandTable table = build_command_table(state);
  auto [call, reply] = testing::make_call("run_benchmarks", nlohmann::json::object());
  ASSERT_TRUE(dispatch_command(table, call));
  const auto answer = reply->wait(100s);
  ASSERT_TRUE(answer) << "no answer";
  ASSERT_TRUE(answer->ok) << answer->text;
  // The ordered type keeps the keys as they were written; the plain json type would sort them and
  // the order check below would prove nothing.
  const auto j = nlohmann::ordered_json::parse(answer->text);
  std::vector<std::string> keys;
  for (const auto& [k, v] : j.items()) {
    keys.push_back(k);
    // A null is not a number, so this also shows that no figure is missing.
    EXPECT_TRUE(v.is_number()) << k << " in " << answer->text;
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"disk_write_mbs", "disk_read_mbs", "cpu_single",
                                            "cpu_multi", "threads", "cpu_sustain_pct"}));
  EXPECT_EQ(j.at("threads"), sysconf(_SC_NPROCESSORS_ONLN));
  EXPECT_LE(j.at("cpu_sustain_pct").get<int>(), 100);
  EXPECT_TRUE(fs::is_empty(dir.path())) << "test file left behind";
}

}  // namespace
}  // namespace pralix
