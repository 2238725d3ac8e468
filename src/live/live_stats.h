#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sysinfo.h"
#include "util/json_writer.h"
#include "util/rounding.h"

namespace pralix {

// One application's share of the machine: its processes grouped by name.
struct TopProcess {
  std::string name;
  float cpu_pct = 0;  // percent of the whole machine, one decimal
  std::uint64_t mem_mb = 0;
};

// A snapshot of the machine's load; the default value is the zero record.
struct LiveStats {
  float cpu_pct = 0;
  std::vector<float> per_core;  // whole percent
  double mem_used_gb = 0;
  double mem_total_gb = 0;
  double swap_used_gb = 0;
  double net_down_mbps = 0;
  double net_up_mbps = 0;
  std::uint64_t processes = 0;
  std::vector<TopProcess> top;  // at most 8, highest share first
};

void write(JsonWriter& w, const TopProcess& p);
void write(JsonWriter& w, const LiveStats& s);

// Bytes moved over the counted interfaces between two readings.
struct Traffic {
  std::uint64_t rx_bytes = 0;
  std::uint64_t tx_bytes = 0;
};

// The readings that one snapshot is computed from.
struct LiveReadings {
  platform::CpuUsage cpu;
  platform::MemoryReading memory;
  std::span<const platform::ProcessReading> processes;
  Traffic traffic;
  double secs = 0;  // the time base of the rates
};

LiveStats compute_live_stats(const LiveReadings& readings);

// Traffic between two readings of the interface table. Loopback interfaces ("lo...") are not
// counted; a counter that went back (a reset) or an interface new in `now` adds nothing.
Traffic traffic_between(std::span<const platform::InterfaceCounters> before,
                        std::span<const platform::InterfaceCounters> now);

// The application a process belongs to: its name cut before " Helper", without ".exe" endings
// (a part of the name it is given).
std::string_view group_name(std::string_view process_name);

// Seconds from `last` to `now`, never less than 0.2, so that calls close together (or a clock
// that went back) cannot blow the rates up.
double rate_seconds(std::chrono::steady_clock::time_point last,
                    std::chrono::steady_clock::time_point now);

}  // namespace pralix
