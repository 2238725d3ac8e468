/*
 * Measures disk speed and processor throughput and turns the counts into scores.
 * run_benchmark_suite does the disk test, the single-core run and the multi-core run one after
 * another, so that they do not compete for the machine. The processor runs yield counts of work
 * units, which the score functions scale alike, while sustain_pct compares late slots with early
 * ones. The score functions depend on their arguments alone.
 */
#include "bench/benchmark.h"

#include <unistd.h>

#include <cmath>
#include <limits>

#include "bench/cpu_work.h"
#include "platform/uncached_io.h"
#include "util/path.h"
#include "util/speed_test_file.h"

namespace pralix {
namespace {

using Clock = std::chrono::steady_clock;

std::uint32_t rounded_u32(double v) {
  const double r = std::round(v);
  // Written as a negation so that NaN gives 0 as well. Both bounds are needed because converting a
  // double outside the target's range is undefined.
  if (!(r > 0)) return 0;
  if (r >= static_cast<double>(std::numeric_limits<std::uint32_t>::max())) {
    return std::numeric_limits<std::uint32_t>::max();
  }
  return static_cast<std::uint32_t>(r);
}

struct SingleCoreRun {
  std::uint64_t count = 0;
  double secs = 0;
};

// Counts units on this thread until `length` has passed, reading the clock before every unit.
SingleCoreRun run_single_core(std::chrono::nanoseconds length) {
  const auto start = Clock::now();
  std::uint64_t count = 0;
  std::uint64_t acc = 0;
  while (Clock::now() - start < length) {
    // Each unit takes in the result of those before it, and keep_value uses the final one, so that
    // the compiler cannot drop the work as unused.
    acc += cpu_work_unit(count ^ acc);
    ++count;
  }
  keep_value(acc);
  // The last unit may end after `length`, so the score is based on the time really taken.
  const std::chrono::duration<double> elapsed = Clock::now() - start;
  return {count, elapsed.count() < 0 ? 0 : elapsed.count()};
}

}  // namespace

void write(JsonWriter& w, const BenchmarkResult& r) {
  w.begin_object();
  w.field("disk_write_mbs", r.disk_write_mbs)
      .field("disk_read_mbs", r.disk_read_mbs)
      .field("cpu_single", r.cpu_single)
      .field("cpu_multi", r.cpu_multi)
      .field("threads", r.threads)
      .field("cpu_sustain_pct", r.cpu_sustain_pct);
  w.end_object();
}

std::uint32_t score_of(double units_per_second) {
  // One point is 1,000 units per second: 2,500,000 units per second score 2,500.
  return rounded_u32(units_per_second / 1000);
}

std::uint32_t single_core_score(std::uint64_t count, double secs) {
  return score_of(static_cast<double>(count) / secs);
}

std::uint32_t multi_core_score(std::span<const std::uint64_t> counters) {
  std::uint64_t sum = 0;
  for (const std::uint64_t c : counters) sum += c;
  // The mean count of a slot is taken as a rate per second, which holds for slots of one second.
  return score_of(static_cast<double>(sum) / kMultiCoreSlots);
}

std::uint32_t sustain_pct(std::span<const std::uint64_t> counters) {
  // A slot beyond the end counts as 0, so a short list is not read out of bounds.
  const auto at = [&](std::size_t s) { return s < counters.size() ? counters[s] : 0; };
  // Slot 0 is left out of the comparison. With 1,000 units in slots 1 and 2 each, and 900 and 850
  // in slots 8 and 9, the result is 87.5, rounded to 88.
  const std::uint64_t early = at(1) + at(2);
  const std::uint64_t late = at(8) + at(9);
  // Without early work there is nothing to compare with, and the division below would be by zero.
  if (early == 0) return 100;
  const double pct = std::round(static_cast<double>(late) / static_cast<double>(early) * 100);
  return pct > 100 ? 100 : static_cast<std::uint32_t>(pct);
}

BenchmarkPlan default_benchmark_plan() {
  return {.temp_folder = platform::temporary_folder()};
}

BenchmarkResult run_benchmark_suite(const BenchmarkPlan& plan) {
  const std::size_t n = processor_count();
  BenchmarkResult result;

  // The process id keeps two running instances from using the same file.
  const std::string file_name = "pralix-speed-" + std::to_string(getpid()) + ".tmp";
  const std::string path = join_path(plan.temp_folder, file_name);
  // A failed disk test leaves the disk figures at their defaults, and the processor runs still
  // follow.
  if (const auto disk = speed_test_file(platform::kSystemFileCache, path, plan.disk_mib)) {
    result.disk_write_mbs = disk->write_mbs;
    result.disk_read_mbs = disk->read_mbs;
  }

  const SingleCoreRun single = run_single_core(plan.single_core_length);

  const auto counters = run_workers({.workers = n,
                                     .slots = kMultiCoreSlots,
                                     .slot_length = plan.slot_length,
                                     .start = plan.start});
  // Without counters the whole result is dropped, including disk figures already measured.
  if (!counters) return {};

  result.cpu_single = single_core_score(single.count, single.secs);
  result.cpu_multi = multi_core_score(*counters);
  result.threads = n;
  result.cpu_sustain_pct = sustain_pct(*counters);
  return result;
}

}  // namespace pralix
