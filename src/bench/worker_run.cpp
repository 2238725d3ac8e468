/*
 * Starts threads that repeat one work unit, lets them run for the slots' total time and adds up
 * their counts per slot. Controller and workers share one `WorkerShared`. Each worker writes its
 * own counter row and polls the stop flag, and the controller reads the rows after the joins, so
 * plain counters and a relaxed flag are enough.
 */
#include "bench/worker_run.h"

#include "bench/cpu_work.h"

namespace pralix {

// Slots round up to whole lines: ten slots at eight per line take two lines a row.
PerWorkerCounters::PerWorkerCounters(std::size_t workers, std::size_t slots)
    : workers_(workers),
      slots_(slots),
      lines_per_row_((slots + kPerLine - 1) / kPerLine),
      lines_(workers * lines_per_row_) {}

std::vector<std::uint64_t> PerWorkerCounters::sums() const {
  std::vector<std::uint64_t> out(slots_, 0);
  for (std::size_t w = 0; w < workers_; ++w) {
    for (std::size_t s = 0; s < slots_; ++s) out[s] += at(w, s);
  }
  return out;
}

void bench_worker(std::uint64_t seed, std::shared_ptr<WorkerShared> shared) {
  using std::chrono::steady_clock;
  WorkerShared& run = *shared;
  const std::size_t slots = run.counters.slots();
  const auto slot_length = run.slot_length;
  std::uint64_t acc = seed;
  std::uint64_t i = 0;
  while (!run.stop.load(std::memory_order_relaxed)) {
    const std::uint64_t d = cpu_work_unit(acc ^ i);
    const auto elapsed = steady_clock::now() - run.start;
    const auto slot = elapsed.count() < 0 ? 0 : static_cast<std::size_t>(elapsed / slot_length);
    // The seed doubles as the row number, so it must be unique in the run and below the worker
    // count. With one-second slots, a unit finished at 2.5 s goes to slot 2.
    if (slot < slots) run.counters.add_one(seed, slot);
    acc += d;
    ++i;
  }
  keep_value(acc);
}

std::optional<std::vector<std::uint64_t>> run_workers(const WorkerRunPlan& plan) {
  auto shared = std::make_shared<WorkerShared>(plan.workers, plan.slots, plan.slot_length);
  std::vector<std::thread> threads;
  // With the room reserved, `push_back` cannot fail to grow and destroy a thread that is already
  // running, which would end the program.
  threads.reserve(plan.workers);
  bool all_started = true;
  for (std::size_t k = 0; k < plan.workers; ++k) {
    try {
      threads.push_back(plan.start([k, shared] { bench_worker(k, shared); }));
    } catch (...) {
      all_started = false;
      break;
    }
  }
  // sleep_for resumes after a signal with the time that was left.
  if (all_started) std::this_thread::sleep_for(plan.slot_length * plan.slots);
  shared->stop.store(true, std::memory_order_relaxed);
  for (std::thread& t : threads) {
    if (t.joinable()) t.join();
  }
  if (!all_started) return std::nullopt;
  return shared->counters.sums();
}

}  // namespace pralix
