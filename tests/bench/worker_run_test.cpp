#include "bench/worker_run.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <system_error>

namespace pralix {
namespace {

using namespace std::chrono_literals;

// The threads of this process that are still running.
std::size_t live_threads() {
  std::size_t n = 0;
  DIR* dir = opendir("/proc/self/task");
  if (dir == nullptr) return 0;
  while (const dirent* e = readdir(dir)) n += e->d_name[0] != '.';
  closedir(dir);
  return n;
}

TEST(PerWorkerCounters, KeepRowsApartAndSumThem) {
  // Ten slots make each row span two cache lines.
  PerWorkerCounters counters(3, 10);
  counters.add_one(0, 0);
  counters.add_one(0, 9);
  counters.add_one(1, 8);
  counters.add_one(2, 9);
  counters.add_one(2, 9);
  EXPECT_EQ(counters.at(0, 9), 1u);
  EXPECT_EQ(counters.at(1, 9), 0u);
  EXPECT_EQ(counters.at(2, 9), 2u);
  EXPECT_EQ(counters.sums(), (std::vector<std::uint64_t>{1, 0, 0, 0, 0, 0, 0, 0, 1, 3}));
}

TEST(BenchWorker, ChargesEachUnitToTheSlotItCompletedIn) {
  struct Case {
    const char* name;
    bool stopped_before;
    std::chrono::nanoseconds started_ago;
    std::vector<bool> counted;  // per slot
  };
  // Slots of a minute, so the worker's brief run stays inside the slot it started in.
  for (const Case& c : {Case{"stop flag already set", true, 0s, {false, false}},
                        Case{"within the second slot", false, 90s, {false, true}},
                        Case{"every unit after the last slot", false, 150s, {false, false}}}) {
    auto shared = std::make_shared<WorkerShared>(1, 2, 60s);
    shared->start -= c.started_ago;
    shared->stop = c.stopped_before;
    std::thread worker([shared] { bench_worker(0, shared); });
    if (!c.stopped_before) {
      // Long enough for a busy machine to run the worker for a few units.
      std::this_thread::sleep_for(1s);
      shared->stop = true;
    }
    worker.join();
    const auto sums = shared->counters.sums();
    for (std::size_t s = 0; s < sums.size(); ++s) EXPECT_EQ(sums[s] > 0, c.counted[s]) << c.name;
  }
}

TEST(RunWorkers, StartsEveryWorkerAndAnswersEverySlot) {
  std::size_t started = 0;
  const auto counters = run_workers(
      {.workers = 3, .slots = 4, .slot_length = 250ms, .start = [&](std::function<void()> body) {
         ++started;
         return start_thread(std::move(body));
       }});
  ASSERT_TRUE(counters);
  EXPECT_EQ(started, 3u);
  ASSERT_EQ(counters->size(), 4u);
  // Which slot a unit lands in depends on the scheduler; that units are counted does not.
  std::uint64_t total = 0;
  for (const auto n : *counters) total += n;
  EXPECT_GT(total, 0u);
}

TEST(RunWorkers, ThreadThatCannotStartStopsTheRunAndLeavesNoThread) {
  for (const std::size_t fail_at : {0u, 1u, 3u}) {
    const std::size_t threads_before = live_threads();
    ASSERT_GT(threads_before, 0u) << "cannot read /proc/self/task";
    std::atomic<std::size_t> started = 0;
    std::atomic<std::size_t> finished = 0;
    const auto begin = std::chrono::steady_clock::now();
    const auto counters = run_workers(
        {.workers = 6, .slots = 10, .slot_length = 1s, .start = [&](std::function<void()> body) {
           if (started == fail_at) throw std::system_error(EAGAIN, std::generic_category());
           ++started;
           return start_thread([&, body = std::move(body)] {
             body();
             ++finished;
           });
         }});
    EXPECT_FALSE(counters) << fail_at;
    EXPECT_EQ(started.load(), fail_at);
    EXPECT_EQ(finished.load(), fail_at) << "a started worker was not joined";
    EXPECT_EQ(live_threads(), threads_before);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 5s) << "the failed run slept on";
  }
}

}  // namespace
}  // namespace pralix
