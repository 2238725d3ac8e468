/*
 * Turns sampler readings into snapshots measured from the previous call. The sampler, the last
 * network counters and the last time move forward together under one mutex, so two callers cannot
 * mix their baselines.
 */
#include "live/live_state.h"

namespace pralix {

LiveState::LiveState(std::unique_ptr<platform::Sampler> sampler, Clock clock)
    : sampler_(std::move(sampler)), clock_(std::move(clock)) {
  sampler_->refresh_cpu();
  network_ = sampler_->read_interfaces();
  last_sample_ = clock_();
}

LiveStats LiveState::sample() {
  std::lock_guard lock(mutex_);
  if (broken_) return {};
  try {
    return sample_locked();
  } catch (...) {
    // The first failure still reaches the caller as an exception; only later calls get the zero
    // record.
    broken_ = true;
    throw;
  }
}

LiveStats LiveState::sample_locked() {
  LiveReadings readings;
  readings.cpu = sampler_->refresh_cpu();
  readings.memory = sampler_->read_memory();
  readings.processes = sampler_->refresh_processes();
  readings.secs = rate_seconds(last_sample_, clock_());
  last_sample_ = clock_();
  std::vector<platform::InterfaceCounters> network = sampler_->read_interfaces();
  // The old counters must be compared before the new ones are moved over them.
  readings.traffic = traffic_between(network_, network);
  network_ = std::move(network);
  return compute_live_stats(readings);
}

}  // namespace pralix
