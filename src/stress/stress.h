#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "bench/worker_run.h"

namespace pralix {

// The run's length in seconds: below 5 becomes 5, above 120 becomes 120.
std::uint64_t clamp_stress_seconds(std::uint64_t secs);

// Each second's units ÷ 1000, remainder dropped.
std::vector<std::uint32_t> stress_entries(std::span<const std::uint64_t> counters);

struct StressPlan {
  std::chrono::nanoseconds slot_length = std::chrono::seconds(1);
  StartThread start = start_thread;
};

// Loads every online processor for the clamped number of seconds and answers the work of each
// second; empty when the workers could not all be started.
std::vector<std::uint32_t> run_cpu_stress(std::uint64_t secs, const StressPlan& plan = {});

}  // namespace pralix
