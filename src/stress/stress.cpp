/*
 * Loads the processors through the shared worker run and scales its counters down to thousands.
 */
#include "stress/stress.h"

#include <algorithm>
#include <limits>

#include "bench/cpu_work.h"

namespace pralix {

std::uint64_t clamp_stress_seconds(std::uint64_t secs) {
  return std::clamp<std::uint64_t>(secs, 5, 120);
}

std::vector<std::uint32_t> stress_entries(std::span<const std::uint64_t> counters) {
  std::vector<std::uint32_t> out;
  out.reserve(counters.size());
  for (const std::uint64_t c : counters) {
    // Dividing comes before the cap: 4,294,967,295,999 still gives 4,294,967,295, and larger
    // counters stay there instead of wrapping in the cast.
    out.push_back(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(c / 1000, std::numeric_limits<std::uint32_t>::max())));
  }
  return out;
}

std::vector<std::uint32_t> run_cpu_stress(std::uint64_t secs, const StressPlan& plan) {
  const auto counters = run_workers({.workers = processor_count(),
                                     .slots = clamp_stress_seconds(secs),
                                     .slot_length = plan.slot_length,
                                     .start = plan.start});
  if (!counters) return {};
  return stress_entries(*counters);
}

}  // namespace pralix
