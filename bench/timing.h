#pragma once

#include <time.h>

#include <algorithm>
#include <vector>

// Clocks and the median, shared by the bench programs that time one step several times.
namespace pralix::bench {

inline double seconds_of(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline double processor_seconds() {
  return seconds_of(CLOCK_PROCESS_CPUTIME_ID);
}

inline double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median processor seconds of one run of `step`, over `times` samples of `batch` runs each:
// a step much shorter than the clock's own cost is timed in batches.
template <class Step>
double median_processor_seconds(int times, Step step, int batch = 1) {
  std::vector<double> seconds;
  for (int i = 0; i < times; ++i) {
    const double start = processor_seconds();
    for (int run = 0; run < batch; ++run) step();
    seconds.push_back((processor_seconds() - start) / batch);
  }
  return median(std::move(seconds));
}

}  // namespace pralix::bench
