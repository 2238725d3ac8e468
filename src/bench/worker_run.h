#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "util/start_thread.h"

namespace pralix {

// Completed work units per worker and per slot. Each worker's row starts on its own cache line,
// so workers counting side by side never contend for a line; the rows are summed after the join.
class PerWorkerCounters {
 public:
  PerWorkerCounters(std::size_t workers, std::size_t slots);
  std::size_t slots() const { return slots_; }
  void add_one(std::size_t worker, std::size_t slot) {
    lines_[worker * lines_per_row_ + slot / kPerLine].count[slot % kPerLine] += 1;
  }
  std::uint64_t at(std::size_t worker, std::size_t slot) const {
    return lines_[worker * lines_per_row_ + slot / kPerLine].count[slot % kPerLine];
  }
  // Per slot, the counts of all workers together (wrapping additions).
  std::vector<std::uint64_t> sums() const;

 private:
  static constexpr std::size_t kPerLine = 8;
  struct alignas(64) Line {
    std::uint64_t count[kPerLine] = {};
  };
  std::size_t workers_;
  std::size_t slots_;
  std::size_t lines_per_row_;
  std::vector<Line> lines_;
};

// What the controller and every worker of one run share; the last holder frees it.
struct WorkerShared {
  WorkerShared(std::size_t workers, std::size_t slots, std::chrono::nanoseconds slot_length)
      : slot_length(slot_length), counters(workers, slots) {}
  std::atomic<bool> stop = false;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::chrono::nanoseconds slot_length;
  PerWorkerCounters counters;
};

// The body of one worker thread, for the benchmark and the stress run alike: repeats the work
// unit and charges each completed unit to the slot of elapsed time in which it completed, until
// it sees the stop flag between units. Units completed after the last slot are not counted.
void bench_worker(std::uint64_t seed, std::shared_ptr<WorkerShared> shared);

struct WorkerRunPlan {
  std::size_t workers = 1;
  std::size_t slots = 1;
  // The length of one slot; the run sleeps for slots × slot_length.
  std::chrono::nanoseconds slot_length = std::chrono::seconds(1);
  StartThread start = start_thread;
};

// Runs `workers` threads of `bench_worker` for the plan's time and answers the units completed in
// each slot by all of them together. When a thread cannot be started, the threads already running
// are stopped and joined and the run answers nothing.
std::optional<std::vector<std::uint64_t>> run_workers(const WorkerRunPlan& plan);

}  // namespace pralix
