#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pralix::platform {

// The system-information reader. Each reading is a plain record. Readings that are relative to
// an earlier one (processor and process usage) come from a `Sampler`, which keeps the previous
// refresh; the implementation for this platform is in sysinfo_<platform>.cpp.

// Processor use since the previous processor refresh, in percent; zero on the first refresh.
struct CpuUsage {
  float overall_pct = 0;
  std::vector<float> per_core_pct;  // one entry per logical processor, in the system's order
};

struct MemoryReading {
  std::uint64_t total_bytes = 0;
  std::uint64_t used_bytes = 0;
  std::uint64_t swap_total_bytes = 0;
  std::uint64_t swap_free_bytes = 0;
};

struct ProcessReading {
  int pid = 0;
  std::string name;  // as the system names it, not necessarily valid UTF-8
  // Processor use since this process's previous refresh, in percent of one core; zero for a
  // process seen for the first time.
  float cpu_pct = 0;
  std::uint64_t rss_bytes = 0;
};

// Byte counters of one network interface since it came up.
struct InterfaceCounters {
  std::string name;
  std::uint64_t rx_bytes = 0;
  std::uint64_t tx_bytes = 0;
};

class Sampler {
 public:
  virtual ~Sampler() = default;
  virtual CpuUsage refresh_cpu() = 0;
  virtual MemoryReading read_memory() = 0;
  // The whole process table; ended processes are gone from it. The reference stays valid until
  // the next refresh.
  virtual const std::vector<ProcessReading>& refresh_processes() = 0;
  // The interfaces that exist now.
  virtual std::vector<InterfaceCounters> read_interfaces() = 0;
};

// A sampler of this machine with nothing loaded yet.
std::unique_ptr<Sampler> make_sampler();

}  // namespace pralix::platform
