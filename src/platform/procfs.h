#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sysinfo.h"

// Parsers of the Linux /proc and /sys texts that this platform's readers read. Pure functions of
// the text.
namespace pralix::platform::procfs {

// Clock ticks of one "cpu" line of /proc/stat: `index` -1 for the machine, else the processor.
struct CpuTicks {
  int index = -1;
  std::uint64_t busy = 0;
  std::uint64_t total = 0;
};

// Every "cpu" line of /proc/stat, in the file's order.
std::vector<CpuTicks> parse_stat_cpus(std::string_view text);

// Share of busy ticks between two readings of one processor, in percent; 0 when no tick passed
// or the counters went back.
float busy_pct(const CpuTicks& before, const CpuTicks& now);

MemoryReading parse_meminfo(std::string_view text);

// The fields of /proc/<pid>/stat that the sampler uses.
struct ProcessStat {
  std::string_view name;
  std::uint64_t cpu_ticks = 0;   // user + system
  std::uint64_t start_time = 0;  // ticks after boot; tells a reused pid from the old process
  std::uint64_t rss_pages = 0;
};

std::optional<ProcessStat> parse_process_stat(std::string_view text);

// A process's name as its program is called: the base name of its executable's path (the target
// of /proc/<pid>/exe, nothing when it could not be read), else that of the first word of its
// command line (/proc/<pid>/cmdline), else the name in its stat file, which the kernel cuts at 15
// bytes. A source that gives no name, or one beginning "memfd:" (a program run from memory),
// leaves it to the next.
std::string process_name(std::optional<std::string_view> exe_target, std::string_view cmdline,
                         std::string_view stat_name);

// The name that the executable's path alone gives, the first source of `process_name`; nothing
// when it leaves the name to the command line. The sampler reads a command line only then.
std::optional<std::string_view> exe_program_name(std::string_view exe_target);

std::vector<InterfaceCounters> parse_net_dev(std::string_view text);

// The "model name" of each processor of /proc/cpuinfo, in order; empty for a processor that
// names none.
std::vector<std::string> parse_cpu_brands(std::string_view text);

// The cores of /proc/cpuinfo: its distinct pairs of "physical id" and "core id", so that the
// threads of one core count once; nothing when a processor names no core.
std::optional<std::uint64_t> parse_cpu_cores(std::string_view text);

// The "btime" line of /proc/stat.
std::optional<std::int64_t> parse_boot_time(std::string_view text);

struct MountEntry {
  std::string source;
  std::string mount;
  std::string file_system;
};

// The mounts of /proc/self/mounts whose source is a device path, with the octal escapes of
// blanks undone; the one on "/" first, the others in the file's order.
std::vector<MountEntry> parse_device_mounts(std::string_view text);

// A whole disk's kind from its sysfs folder: `rotational` is its queue's flag file, `driver` the
// name of the driver it is run by (empty without one), `device_path` the folder's real path. A
// flag of 0 is the drive's or its driver's own word that nothing turns. A flag of 1 is also what
// the kernel keeps for a drive that says nothing (a virtual machine's disk, most disks behind a
// USB bridge), so it tells a hard disk only from the SCSI disk driver on a bus of the machine's
// own, which asks the drive for its rotation.
DiskKind disk_kind_of(std::string_view rotational, std::string_view driver,
                      std::string_view device_path);

// Whether an entry of /proc/asound is a card's folder ("card" and its number) rather than one of
// the names that link to it or a file about all cards.
bool is_sound_card_entry(std::string_view name);

// Whether a card has a capture device (a "pcm<n>c" entry in its folder) and a playback device
// ("pcm<n>p").
struct PcmDirections {
  bool capture = false;
  bool playback = false;

  PcmDirections operator|(const PcmDirections& other) const {
    return {capture || other.capture, playback || other.playback};
  }
};

PcmDirections pcm_directions(const std::vector<std::string>& card_entries);

}  // namespace pralix::platform::procfs
