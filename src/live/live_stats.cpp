/*
 * Computes one snapshot of the machine's load from readings already taken; it keeps no state
 * between calls. Processes are merged by application name, ranked and cut to the top rows, while
 * memory, swap and network counters are converted to display units and rounded. The traffic and
 * the time base come in ready-made: traffic_between compares two interface tables, and
 * rate_seconds gives the divisor, whose lower bound keeps the rates from dividing by zero.
 */
#include "live/live_stats.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "util/utf8.h"

namespace pralix {
namespace {

constexpr size_t kTopRows = 8;
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
constexpr double kMinRateSeconds = 0.2;

struct Group {
  float cpu_pct = 0;  // percent of one core
  std::uint64_t rss_bytes = 0;
};

std::vector<TopProcess> top_processes(std::span<const platform::ProcessReading> processes,
                                      size_t cores) {
  // Every sample groups every process: a group is keyed by a view into a process's name, which
  // lives as long as the readings; only a name that is not valid text is copied, to be made so.
  std::unordered_map<std::string_view, Group> groups;
  // A deque leaves its elements in place as it grows at the end, so views into earlier names stay
  // valid. A vector would move its strings, and with them the text of short ones.
  std::deque<std::string> made_valid;
  for (const auto& process : processes) {
    std::string_view name = process.name;
    if (!is_valid_utf8(name)) name = made_valid.emplace_back(to_valid_utf8(name));
    Group& group = groups[group_name(name)];
    group.cpu_pct += process.cpu_pct;
    group.rss_bytes += process.rss_bytes;
  }
  struct Share {
    std::string_view name;
    float cpu_pct;
    std::uint64_t mem_mb;
  };
  std::vector<Share> shares;
  shares.reserve(groups.size());
  for (const auto& [name, group] : groups) {
    // The sum is in percent of one core, so 200 on 8 cores becomes 25 percent of the machine. The
    // shift by 20 divides by 1,048,576 and rounds down: 3,000,000 bytes show as 2.
    shares.push_back(
        {name, round1(group.cpu_pct / static_cast<float>(cores)), group.rss_bytes >> 20});
  }
  // Only the largest shares are put in order; equal shares in the order of their names.
  const auto rows_end =
      shares.begin() + static_cast<std::ptrdiff_t>(std::min(kTopRows, shares.size()));
  std::partial_sort(shares.begin(), rows_end, shares.end(), [](const Share& a, const Share& b) {
    // The shares compared here are already rounded, so groups that show the same figure are
    // ordered by name. Names are unique after grouping, which makes the result independent of the
    // hash map's order.
    return a.cpu_pct != b.cpu_pct ? a.cpu_pct > b.cpu_pct : a.name < b.name;
  });
  shares.erase(rows_end, shares.end());
  // Names become owned strings only now, for the few rows kept; the views would dangle once
  // made_valid is gone.
  std::vector<TopProcess> rows;
  rows.reserve(shares.size());
  for (const Share& share : shares)
    rows.push_back({std::string(share.name), share.cpu_pct, share.mem_mb});
  return rows;
}

// For example, 2,500,000 bytes in 2 seconds are 20,000,000 bits, or 10 megabits per second. The
// time must not be zero.
double megabits_per_second(std::uint64_t bytes, double secs) {
  return round1(static_cast<double>(bytes) * 8.0 / secs / 1e6);
}

// The operands are unsigned, so a plain subtraction with a larger b would wrap round to a huge
// number.
std::uint64_t minus_or_zero(std::uint64_t a, std::uint64_t b) {
  return a >= b ? a - b : 0;
}

}  // namespace

void write(JsonWriter& w, const TopProcess& p) {
  w.begin_object();
  w.field("name", p.name).field("cpu_pct", p.cpu_pct).field("mem_mb", p.mem_mb);
  w.end_object();
}

void write(JsonWriter& w, const LiveStats& s) {
  w.begin_object();
  w.field("cpu_pct", s.cpu_pct)
      .field("per_core", s.per_core)
      .field("mem_used_gb", s.mem_used_gb)
      .field("mem_total_gb", s.mem_total_gb)
      .field("swap_used_gb", s.swap_used_gb)
      .field("net_down_mbps", s.net_down_mbps)
      .field("net_up_mbps", s.net_up_mbps)
      .field("processes", s.processes)
      .field("top", s.top);
  w.end_object();
}

LiveStats compute_live_stats(const LiveReadings& r) {
  LiveStats s;
  // At least 1, so that an empty list of cores does not lead to a division by zero in
  // top_processes.
  const size_t cores = std::max<size_t>(r.cpu.per_core_pct.size(), 1);
  s.top = top_processes(r.processes, cores);
  s.per_core.reserve(r.cpu.per_core_pct.size());
  for (const float pct : r.cpu.per_core_pct) s.per_core.push_back(std::round(pct));
  s.cpu_pct = round1(r.cpu.overall_pct);
  s.mem_used_gb = round1(static_cast<double>(r.memory.used_bytes) / kGiB);
  s.mem_total_gb = round1(static_cast<double>(r.memory.total_bytes) / kGiB);
  const std::uint64_t swap_used =
      minus_or_zero(r.memory.swap_total_bytes, r.memory.swap_free_bytes);
  s.swap_used_gb = round1(static_cast<double>(swap_used) / kGiB);
  s.net_down_mbps = megabits_per_second(r.traffic.rx_bytes, r.secs);
  s.net_up_mbps = megabits_per_second(r.traffic.tx_bytes, r.secs);
  s.processes = r.processes.size();
  return s;
}

Traffic traffic_between(std::span<const platform::InterfaceCounters> before,
                        std::span<const platform::InterfaceCounters> now) {
  Traffic traffic;
  for (const auto& interface : now) {
    if (interface.name.starts_with("lo")) continue;
    const auto previous = std::find_if(before.begin(), before.end(),
                                       [&](const auto& b) { return b.name == interface.name; });
    // Without an earlier reading, the interface's whole running total would appear as traffic of
    // this one interval.
    if (previous == before.end()) continue;
    traffic.rx_bytes += minus_or_zero(interface.rx_bytes, previous->rx_bytes);
    traffic.tx_bytes += minus_or_zero(interface.tx_bytes, previous->tx_bytes);
  }
  return traffic;
}

std::string_view group_name(std::string_view process_name) {
  // When " Helper" is absent, find gives npos and substr keeps the whole name. "Foo Helper
  // (GPU).exe" becomes "Foo", and "tool.exe.exe" becomes "tool".
  std::string_view name = process_name.substr(0, process_name.find(" Helper"));
  while (name.ends_with(".exe")) name.remove_suffix(4);
  return name;
}

double rate_seconds(std::chrono::steady_clock::time_point last,
                    std::chrono::steady_clock::time_point now) {
  if (now < last) return kMinRateSeconds;
  // With 25,000 bytes moved in 10 ms, the floor of 0.2 seconds gives a rate of 1 megabit per
  // second where the bare interval would give 20.
  return std::max(std::chrono::duration<double>(now - last).count(), kMinRateSeconds);
}

}  // namespace pralix
