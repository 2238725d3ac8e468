#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
  std::string name;  // its program's name, not necessarily valid UTF-8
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

enum class DiskKind { Unknown, Hdd, Ssd };

// One mounted file system. Names and paths are raw bytes, not necessarily valid UTF-8.
struct DiskReading {
  std::string name;  // the volume's name; on Linux the device it is mounted from
  std::string mount;
  std::string file_system;
  std::uint64_t total_bytes = 0;
  std::uint64_t available_bytes = 0;  // what an unprivileged user may still write
  // All the free space, the part that the file system holds back for its owner's use included;
  // none where the system holds no such part back (a Mac's volumes).
  std::optional<std::uint64_t> free_bytes;
  DiskKind kind = DiskKind::Unknown;
  bool removable = false;
};

struct OsReading {
  std::string kernel_name;  // "Darwin" on a Mac
  // The product name, its version and the release name, separated by blanks.
  std::optional<std::string> long_version;
  std::optional<std::string> version;  // the bare product version, such as "14.5"
};

// The facts of this machine that do not depend on an earlier reading. Every call reads afresh;
// implementations are safe to call from several threads at once.
class SystemFacts {
 public:
  virtual ~SystemFacts() = default;
  // The brand text of each logical processor, in the system's order.
  virtual std::vector<std::string> processor_brands() = 0;
  // The processor cores, each counted once however many threads it runs; nothing when the system
  // does not say.
  virtual std::optional<std::uint64_t> physical_cores() = 0;
  virtual MemoryReading memory() = 0;
  // The mounted disks; the one mounted on "/" comes first, the others in mount order.
  virtual std::vector<DiskReading> disks() = 0;
  virtual std::vector<std::string> interface_names() = 0;
  virtual OsReading os() = 0;
};

std::unique_ptr<SystemFacts> make_system_facts();

// When the kernel booted, in Unix seconds; nothing when it cannot be read.
std::optional<std::int64_t> boot_time_secs();

}  // namespace pralix::platform
