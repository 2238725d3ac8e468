#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/inspect_env.h"
#include "platform/sysinfo.h"
#include "util/json_writer.h"

namespace pralix {

// One internal disk of the summary; sizes in GB of 10^9 bytes with one decimal.
struct DiskEntry {
  std::string name;
  std::string mount;
  double total_gb = 0;
  double avail_gb = 0;  // what the user may still write
  // All the free space, the part that the file system holds back for its owner included; none
  // where the system holds no such part back. Used space is the total less this.
  std::optional<double> fs_free_gb;
  std::string kind;  // "ssd", "hdd" or "unknown"
};

struct BatteryHealth {
  float health_pct = 0;  // full-charge capacity against design, at most 100, one decimal
  std::optional<std::uint32_t> cycles;
  float design_wh = 0;  // not read on a Mac
  float full_wh = 0;    // not read on a Mac
  float charge_pct = 0;
  std::optional<float> os_reported_pct;  // the maximum capacity the power report states
  std::string grade;                     // "good", "worn" or "replace"
};

// The summary the whole interface starts from. The default value is the empty record that a
// broken reading answers. A Mac's record carries no Android facts, so no `android` key is
// written.
struct DeviceInfo {
  std::string platform;
  std::string model;
  std::optional<std::string> serial_masked;
  std::string os_name;
  std::string os_version;
  std::string cpu;
  std::uint64_t cores = 0;
  double ram_gb = 0;  // installed memory in GB of 2^30 bytes, a whole number
  std::vector<DiskEntry> disks;
  std::optional<BatteryHealth> battery;
};

void write(JsonWriter& w, const DiskEntry& d);
void write(JsonWriter& w, const BatteryHealth& b);
void write(JsonWriter& w, const DeviceInfo& d);

// The reader's disks that the summary lists, in its order: not removable, above 16,000,000,000
// bytes, and of two with the same name and size only the first.
std::vector<DiskEntry> listed_disks(const std::vector<platform::DiskReading>& disks);

// The capacities of `ioreg -rn AppleSmartBattery -l`; nothing when the registry has no usable
// design and full capacity. `os_reported_pct` is left for the power report.
std::optional<BatteryHealth> parse_battery_health(std::string_view ioreg_text);

// The first "Maximum Capacity:" line of `system_profiler SPPowerDataType` that reads as a
// number once its trailing "%" are gone.
std::optional<float> parse_os_reported_pct(std::string_view power_report);

DeviceInfo read_device_info(const InspectEnv& env);

}  // namespace pralix
