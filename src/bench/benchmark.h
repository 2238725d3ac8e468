#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "bench/worker_run.h"
#include "util/json_writer.h"

namespace pralix {

// The answer of `run_benchmarks`, the `bench` part of a report.
struct BenchmarkResult {
  std::optional<double> disk_write_mbs;
  std::optional<double> disk_read_mbs;
  std::optional<std::uint32_t> cpu_single;
  std::optional<std::uint32_t> cpu_multi;
  std::uint64_t threads = 0;
  std::optional<std::uint32_t> cpu_sustain_pct;
};

void write(JsonWriter& w, const BenchmarkResult& r);

// Work units per second ÷ 1000, rounded half away from zero and held within 32 bits.
std::uint32_t score_of(double units_per_second);
// The single-thread score of `count` units done in `secs` seconds.
std::uint32_t single_core_score(std::uint64_t count, double secs);
// The multi-thread score of a ten-slot run: the sum over the slots ÷ 10, whatever the run's wall
// time.
std::uint32_t multi_core_score(std::span<const std::uint64_t> counters);
// The work of slots 8 and 9 against slots 1 and 2 in percent, at most 100; 100 when the early
// slots counted nothing.
std::uint32_t sustain_pct(std::span<const std::uint64_t> counters);

inline constexpr std::size_t kMultiCoreSlots = 10;

struct BenchmarkPlan {
  std::string temp_folder;  // where the disk test's file goes
  std::uint32_t disk_mib = 512;
  std::chrono::nanoseconds single_core_length = std::chrono::seconds(2);
  std::chrono::nanoseconds slot_length = std::chrono::seconds(1);
  StartThread start = start_thread;
};

// The plan of the command: the system's temporary folder and the full durations.
BenchmarkPlan default_benchmark_plan();

// The disk test, then the single-thread run on the calling thread, then the multi-thread run on
// every online processor. A multi-thread run that cannot start all its threads answers the empty
// record.
BenchmarkResult run_benchmark_suite(const BenchmarkPlan& plan);

}  // namespace pralix
