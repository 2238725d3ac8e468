/*
 * Gathers the device summary from the system reader and the text of two command-line tools, and
 * writes it as JSON. read_device_info drives the rest: it filters the disks through listed_disks,
 * masks the serial, and hands the ioreg text to parse_battery_health. The power report is run only
 * after that parser gave a battery, because its figure is stored inside the battery record. The
 * parsers work on plain text and keep no state between calls.
 */
#include "device/device_info.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "device/ioreg.h"
#include "device/machine_ids.h"
#include "util/mask_serial.h"
#include "util/numbers.h"
#include "util/rounding.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace pralix {
namespace {

// One byte more than 16,000,000,000 because the test against it is `<`: a disk of exactly that
// size is dropped.
constexpr std::uint64_t kSmallestListedDisk = 16'000'000'001;
constexpr double kGB = 1e9;
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// Bytes in GB of 10^9, one decimal.
double gb(std::uint64_t bytes) {
  return round1(static_cast<double>(bytes) / kGB);
}

const char* kind_word(platform::DiskKind kind) {
  switch (kind) {
    case platform::DiskKind::Hdd:
      return "hdd";
    case platform::DiskKind::Ssd:
      return "ssd";
    case platform::DiskKind::Unknown:
      break;
  }
  return "unknown";
}

// The negated test sends NaN to 0 along with zero and negatives. As a float the upper limit rounds
// to 2^32, so whatever passes both tests fits the cast, which would be undefined out of range.
std::uint32_t to_u32_saturated(float value) {
  if (!(value > 0)) return 0;
  if (value >= 4294967295.0f) return 4294967295u;
  return static_cast<std::uint32_t>(value);
}

// Both limits belong to the better grade: 80 is "good", 79.9 "worn", 69.9 "replace". The caller
// passes the rounded percentage, so the grade agrees with the figure shown beside it.
const char* grade_of(float health_pct) {
  if (health_pct >= 80) return "good";
  if (health_pct >= 70) return "worn";
  return "replace";
}

}  // namespace

void write(JsonWriter& w, const DiskEntry& d) {
  w.begin_object();
  w.field("name", d.name)
      .field("mount", d.mount)
      .field("total_gb", d.total_gb)
      .field("avail_gb", d.avail_gb)
      .field("fs_free_gb", d.fs_free_gb)
      .field("kind", d.kind);
  w.end_object();
}

void write(JsonWriter& w, const BatteryHealth& b) {
  w.begin_object();
  w.field("health_pct", b.health_pct)
      .field("cycles", b.cycles)
      .field("design_wh", b.design_wh)
      .field("full_wh", b.full_wh)
      .field("charge_pct", b.charge_pct)
      .field("os_reported_pct", b.os_reported_pct)
      .field("grade", b.grade);
  w.end_object();
}

void write(JsonWriter& w, const DeviceInfo& d) {
  w.begin_object();
  w.field("platform", d.platform)
      .field("model", d.model)
      .field("serial_masked", d.serial_masked)
      .field("os_name", d.os_name)
      .field("os_version", d.os_version)
      .field("cpu", d.cpu)
      .field("cores", d.cores)
      .field("ram_gb", d.ram_gb)
      .field("disks", d.disks)
      .field("battery", d.battery);
  w.end_object();
}

std::vector<DiskEntry> listed_disks(const std::vector<platform::DiskReading>& disks) {
  std::vector<DiskEntry> listed;
  std::set<std::pair<std::string, std::uint64_t>> seen;
  for (const auto& disk : disks) {
    // Rejected before the duplicate check, so a removable disk cannot claim a name and size and
    // thereby hide an internal one.
    if (disk.total_bytes < kSmallestListedDisk || disk.removable) continue;
    // Duplicates are compared by the repaired name, the same text that the entry carries.
    const std::string name = to_valid_utf8(disk.name);
    if (!seen.emplace(name, disk.total_bytes).second) continue;
    listed.push_back(
        {.name = name,
         .mount = to_valid_utf8(disk.mount),
         .total_gb = gb(disk.total_bytes),
         .avail_gb = gb(disk.available_bytes),
         .fs_free_gb = disk.free_bytes ? std::optional(gb(*disk.free_bytes)) : std::nullopt,
         .kind = kind_word(disk.kind)});
  }
  return listed;
}

std::optional<BatteryHealth> parse_battery_health(std::string_view text) {
  const auto design = ioreg_int_value(text, "DesignCapacity");
  auto full = ioreg_int_value(text, "AppleRawMaxCapacity");
  if (!full) full = ioreg_int_value(text, "NominalChargeCapacity");
  // A zero or negative design capacity would spoil the division below. A full capacity of 0 passes
  // and gives 0 percent.
  if (!design || !full || !(*design > 0)) return std::nullopt;
  BatteryHealth b;
  // A full capacity of 4200 against a design of 5000 gives 84.0; 5100 against 5000 would be 102
  // and is held at 100.
  b.health_pct = round1(std::min(*full / *design * 100.0f, 100.0f));
  if (const auto cycles = ioreg_int_value(text, "CycleCount")) b.cycles = to_u32_saturated(*cycles);
  b.charge_pct = registry_charge_pct(ioreg_int_value(text, "CurrentCapacity").value_or(0.0f),
                                     ioreg_int_value(text, "MaxCapacity"));
  b.grade = grade_of(b.health_pct);
  return b;
}

std::optional<float> parse_os_reported_pct(std::string_view report) {
  constexpr std::string_view kLabel = "Maximum Capacity:";
  std::optional<float> pct;
  // The callback answers true to go on to the next line. "Maximum Capacity: 87%" leaves "87" and
  // ends the search, while a labelled line that is no number leaves `pct` empty and the search
  // continues.
  for_each_line(report, [&](std::string_view raw) {
    const std::string_view line = trim(raw);
    if (!line.starts_with(kLabel)) return true;
    std::string_view value = trim(line.substr(kLabel.size()));
    while (value.ends_with('%')) value.remove_suffix(1);
    pct = parse_f32(value);
    return !pct;
  });
  return pct;
}

DeviceInfo read_device_info(const InspectEnv& env) {
  platform::SystemFacts& system = *env.system;
  const auto memory = system.memory();
  const auto processors = system.processor_brands();
  const platform::OsReading os = system.os();

  DeviceInfo info;
  info.disks = listed_disks(system.disks());
  ModelAndSerial model = mac_model_and_serial(env);
  info.platform = "macos";
  info.model = std::move(model.model);
  if (model.serial) info.serial_masked = mask_serial(*model.serial);
  info.os_name = os.kernel_name;
  info.os_version = os.long_version.value_or(os.version.value_or(""));
  info.cpu = processors.empty() ? "" : std::string(trim(processors.front()));
  // Counts the brand entries, which the hardware sheet treats as threads, so this can exceed the
  // number of physical cores.
  info.cores = processors.size();
  info.ram_gb = std::round(static_cast<double>(memory.total_bytes) / kGiB);

  if (const auto battery_text = env.run_tool("ioreg", {"-rn", "AppleSmartBattery", "-l"})) {
    info.battery = parse_battery_health(*battery_text);
    if (info.battery) {
      const auto power = env.run_tool("system_profiler", {"SPPowerDataType"});
      if (power) info.battery->os_reported_pct = parse_os_reported_pct(*power);
    }
  }
  return info;
}

}  // namespace pralix
