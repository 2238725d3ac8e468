#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inspect/inspect_env.h"
#include "util/json_writer.h"

namespace pralix {

// The processor, caches, logic board and memory modules. A figure whose tool or value is
// missing is absent. The default value is the empty record.
struct ChipBoardInfo {
  std::string arch;  // `uname -m`: "arm64" on Apple silicon
  std::optional<std::string> vendor;
  std::optional<std::uint32_t> p_cores;
  std::optional<std::uint32_t> e_cores;
  std::optional<std::uint32_t> cores;
  std::optional<std::uint32_t> threads;
  std::optional<std::uint32_t> base_mhz;
  std::optional<std::uint32_t> max_mhz;
  std::optional<std::uint32_t> e_max_mhz;
  std::optional<std::uint32_t> l1d_kb;
  std::optional<std::uint32_t> l1i_kb;
  std::optional<std::uint32_t> l2_kb;
  std::optional<std::uint32_t> e_l2_kb;
  std::optional<std::uint32_t> l3_kb;
  std::optional<std::string> board_maker;
  std::optional<std::string> board_model;
  std::optional<std::string> board_version;
  std::optional<std::string> ram_type;
  std::optional<std::string> ram_maker;
  std::optional<std::uint32_t> ram_speed;
  std::optional<std::uint32_t> ram_slots;
  std::optional<std::uint32_t> ram_slots_used;
  std::optional<std::uint32_t> ram_max_gb;
  bool ram_soldered = false;
};

void write(JsonWriter& w, const ChipBoardInfo& info);

// A count or clock that `sysctl -n` printed: the trimmed text as an unsigned decimal, 0 included.
std::optional<std::uint64_t> parse_sysctl_value(std::string_view output);
// A cache size that `sysctl -n` printed, in KB: present only above 0.
std::optional<std::uint32_t> sysctl_kb(std::string_view output);

// The highest frequency in MHz of a power-manager voltage table (8-byte entries whose first
// 4 bytes are the frequency, little-endian): up to 100,000,000 the figure is in kHz, above it
// in Hz. Only 301 to 9,999 MHz counts.
std::optional<std::uint32_t> voltage_states_max_mhz(std::string_view ioreg_text,
                                                    std::string_view table);

// The memory part of the record from `system_profiler SPMemoryDataType -json`: type, maker,
// speed, slots, used slots and whether it is soldered. `arm` tells Apple silicon.
struct MemoryModules {
  std::optional<std::string> type;
  std::optional<std::string> maker;
  std::optional<std::uint32_t> speed;
  std::optional<std::uint32_t> slots;
  std::optional<std::uint32_t> slots_used;
  bool soldered = false;
};
MemoryModules parse_memory_report(std::string_view json_text, bool arm);

// The whole record, from `uname`, `sysctl`, `ioreg` and `system_profiler`.
ChipBoardInfo read_cpuz_info(const InspectEnv& env);

}  // namespace pralix
