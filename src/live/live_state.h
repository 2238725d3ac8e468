#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "live/live_stats.h"
#include "platform/sysinfo.h"

namespace pralix {

// The previous sample that live figures are measured against; one per process.
class LiveState {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Takes the first processor and network readings, the baseline of the first snapshot.
  explicit LiveState(std::unique_ptr<platform::Sampler> sampler,
                     Clock clock = &std::chrono::steady_clock::now);

  // A snapshot since the previous one. Once a snapshot failed half-way the readings can no
  // longer be trusted, and this answers the zero record from then on.
  LiveStats sample();

 private:
  LiveStats sample_locked();

  std::mutex mutex_;
  bool broken_ = false;
  std::unique_ptr<platform::Sampler> sampler_;
  std::vector<platform::InterfaceCounters> network_;
  Clock clock_;
  std::chrono::steady_clock::time_point last_sample_;
};

}  // namespace pralix
