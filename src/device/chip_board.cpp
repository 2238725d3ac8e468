/*
 * Collects a description of the processor, caches, board and memory by running system tools and
 * parsing their text. read_cpuz_info drives everything: the machine name from uname comes first,
 * because it decides which sysctl names and registry tables are asked for and how memory without
 * slot records is judged. The parsers take plain text and run no tools themselves. A tool that
 * gives nothing becomes empty text, so a failure costs just the figures that depend on it.
 */
#include "device/chip_board.h"

#include <nlohmann/json.hpp>

#include "device/ioreg.h"
#include "util/numbers.h"
#include "util/strings.h"

namespace pralix {
namespace {

using nlohmann::json;

// Keeps the low 32 bits of a value and passes an absent one through.
std::optional<std::uint32_t> low32(std::optional<std::uint64_t> value) {
  if (!value) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

std::string tool_text(const InspectEnv& env, std::string_view program,
                      const std::vector<std::string>& args) {
  return env.run_tool(program, args).value_or(std::string());
}

std::optional<std::uint64_t> sysctl_value(const InspectEnv& env, const std::string& name) {
  return parse_sysctl_value(tool_text(env, "sysctl", {"-n", name}));
}

std::optional<std::uint32_t> sysctl_count(const InspectEnv& env, const std::string& name) {
  return low32(sysctl_value(env, name));
}

std::optional<std::uint32_t> sysctl_mhz(const InspectEnv& env, const std::string& name) {
  const auto hz = sysctl_value(env, name);
  // Whole megahertz, with the fraction cut off: 2400000000 Hz gives 2400.
  return hz ? low32(*hz / 1'000'000) : std::nullopt;
}

std::optional<std::uint32_t> sysctl_cache_kb(const InspectEnv& env, const std::string& name) {
  return sysctl_kb(tool_text(env, "sysctl", {"-n", name}));
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Marks a character that is not a hex digit. It must stay negative, because the table reader
  // stops on any value below 0.
  return -1;
}

// A memory record's text field: a string that is neither blank nor "Empty", trimmed.
std::optional<std::string> module_text(const json& record, const char* key) {
  if (!record.is_object()) return std::nullopt;
  const auto it = record.find(key);
  // The type must be checked before get_ref below, which throws when the value is not a string.
  if (it == record.end() || !it->is_string()) return std::nullopt;
  const std::string_view value = trim(it->get_ref<const std::string&>());
  if (value.empty() || value == "Empty") return std::nullopt;
  // The trimmed view points into the record, so the result is copied to outlive it.
  return std::string(value);
}

// The figure before the unit of a speed such as "2667 MHz".
std::optional<std::uint32_t> leading_number(const std::optional<std::string>& speed) {
  if (!speed) return std::nullopt;
  const auto words = split_words(*speed);
  return words.empty() ? std::nullopt : parse_u32(words.front());
}

}  // namespace

void write(JsonWriter& w, const ChipBoardInfo& i) {
  w.begin_object();
  w.field("arch", i.arch)
      .field("vendor", i.vendor)
      .field("p_cores", i.p_cores)
      .field("e_cores", i.e_cores)
      .field("cores", i.cores)
      .field("threads", i.threads)
      .field("base_mhz", i.base_mhz)
      .field("max_mhz", i.max_mhz)
      .field("e_max_mhz", i.e_max_mhz)
      .field("l1d_kb", i.l1d_kb)
      .field("l1i_kb", i.l1i_kb)
      .field("l2_kb", i.l2_kb)
      .field("e_l2_kb", i.e_l2_kb)
      .field("l3_kb", i.l3_kb)
      .field("board_maker", i.board_maker)
      .field("board_model", i.board_model)
      .field("board_version", i.board_version)
      .field("ram_type", i.ram_type)
      .field("ram_maker", i.ram_maker)
      .field("ram_speed", i.ram_speed)
      .field("ram_slots", i.ram_slots)
      .field("ram_slots_used", i.ram_slots_used)
      .field("ram_max_gb", i.ram_max_gb)
      .field("ram_soldered", i.ram_soldered);
  w.end_object();
}

std::optional<std::uint64_t> parse_sysctl_value(std::string_view output) {
  return parse_u64(trim(output));
}

std::optional<std::uint32_t> sysctl_kb(std::string_view output) {
  const auto bytes = parse_sysctl_value(output);
  // A reported size of 0 is treated as absent, which also lets the callers fall back to another
  // name.
  if (!bytes || *bytes == 0) return std::nullopt;
  // Bytes to KB by shifting: 131072 gives 128.
  return static_cast<std::uint32_t>(*bytes >> 10);
}

std::optional<std::uint32_t> voltage_states_max_mhz(std::string_view ioreg_text,
                                                    std::string_view table) {
  // The closing quote is part of the pattern, so asking for "voltage-states1" does not match
  // "voltage-states1-sram".
  const std::string pattern = "\"" + std::string(table) + "\" = <";
  const size_t at = ioreg_text.find(pattern);
  if (at == std::string_view::npos) return std::nullopt;
  std::string bytes;
  // Turns pairs of hex digits into bytes until the first character that is not a digit, normally
  // the closing ">". The i + 1 bound keeps a text that breaks off early from being read past its
  // end.
  for (size_t i = at + pattern.size(); i + 1 < ioreg_text.size(); i += 2) {
    const int high = hex_value(ioreg_text[i]);
    const int low = hex_value(ioreg_text[i + 1]);
    if (high < 0 || low < 0) break;  // an odd last digit is dropped with the pair it starts
    bytes += static_cast<char>(high * 16 + low);
  }
  std::optional<std::uint32_t> largest;
  // A trailing entry of fewer than 8 bytes is ignored. The entries need not be sorted, since the
  // largest is kept.
  for (size_t entry = 0; entry + 8 <= bytes.size(); entry += 8) {
    std::uint32_t frequency = 0;
    // Goes from the last of the four bytes to the first because the value is little-endian: 00 d4
    // 30 00 gives 0x0030d400, which is 3200000. The cast to unsigned char keeps bytes from 0x80
    // up, such as d4, from being sign-extended into the higher bits.
    for (int b = 3; b >= 0; --b) {
      frequency = frequency << 8 | static_cast<unsigned char>(bytes[entry + b]);
    }
    if (!largest || frequency > *largest) largest = frequency;
  }
  if (!largest) return std::nullopt;
  // Both units lead to the same figure: 3200000 is read as kHz and 3200000000 as Hz, and each
  // gives 3200 MHz.
  const std::uint32_t mhz = *largest <= 100'000'000 ? *largest / 1'000 : *largest / 1'000'000;
  if (mhz < 301 || mhz > 9'999) return std::nullopt;
  return mhz;
}

MemoryModules parse_memory_report(std::string_view json_text, bool arm) {
  MemoryModules memory;
  // The false argument turns exceptions off, so malformed or empty text gives a discarded value
  // that the next line can test.
  const json report = json::parse(json_text, nullptr, false);
  if (report.is_discarded()) return memory;
  // Stays null when the report has no usable list, and the code below then takes the branch
  // without slots. It holds a copy of the list's first element, which the slot pointers below
  // refer into.
  json entry;
  if (report.is_object()) {
    const auto list = report.find("SPMemoryDataType");
    if (list != report.end() && list->is_array() && !list->empty()) entry = list->front();
  }
  const auto items = entry.is_object() ? entry.find("_items") : entry.end();
  // An "_items" array means that the memory is described slot by slot. Without one, the type and
  // maker are read from the entry itself.
  if (entry.is_object() && items != entry.end() && items->is_array()) {
    memory.slots = static_cast<std::uint32_t>(items->size());
    std::uint32_t used = 0;
    const json* first_used = nullptr;
    for (const json& slot : *items) {
      // A slot counts as used when its size is neither blank nor "Empty". Sizes of "8 GB",
      // "Empty", "8 GB" and "Empty" give 4 slots, 2 of them used.
      if (!module_text(slot, "dimm_size")) continue;
      ++used;
      if (!first_used) first_used = &slot;
    }
    memory.slots_used = used;
    // The first filled slot speaks for the whole memory, so modules that differ from it do not
    // show.
    if (first_used) {
      memory.type = module_text(*first_used, "dimm_type");
      memory.maker = module_text(*first_used, "dimm_manufacturer");
      memory.speed = leading_number(module_text(*first_used, "dimm_speed"));
    }
    // Just the exact text "No" marks the memory as soldered. A missing or different value leaves
    // it replaceable.
    const auto upgradeable = entry.find("is_memory_upgradeable");
    memory.soldered = upgradeable != entry.end() && upgradeable->is_string() &&
                      upgradeable->get_ref<const std::string&>() == "No";
  } else {
    memory.type = module_text(entry, "dimm_type");
    memory.maker = module_text(entry, "dimm_manufacturer");
    // With no slot records to go by, the architecture decides: memory counts as soldered on Apple
    // silicon and as replaceable elsewhere.
    memory.soldered = arm;
  }
  return memory;
}

ChipBoardInfo read_cpuz_info(const InspectEnv& env) {
  ChipBoardInfo info;
  info.arch = std::string(trim(tool_text(env, "uname", {"-m"})));
  const bool arm = info.arch == "arm64";
  // Any machine name other than "arm64", an empty one included, is treated as Intel here and in
  // the branches below.
  info.vendor = arm ? "Apple" : "Intel";
  info.cores = sysctl_count(env, "hw.physicalcpu");
  info.threads = sysctl_count(env, "hw.logicalcpu");
  // The figure of performance level 0 is preferred, and the general name is the fallback for
  // systems that do not report levels.
  info.l1d_kb = sysctl_cache_kb(env, "hw.perflevel0.l1dcachesize");
  if (!info.l1d_kb) info.l1d_kb = sysctl_cache_kb(env, "hw.l1dcachesize");
  info.l1i_kb = sysctl_cache_kb(env, "hw.perflevel0.l1icachesize");
  if (!info.l1i_kb) info.l1i_kb = sysctl_cache_kb(env, "hw.l1icachesize");
  info.l3_kb = sysctl_cache_kb(env, "hw.l3cachesize");
  if (arm) {
    info.p_cores = sysctl_count(env, "hw.perflevel0.physicalcpu");
    info.e_cores = sysctl_count(env, "hw.perflevel1.physicalcpu");
    info.l2_kb = sysctl_cache_kb(env, "hw.perflevel0.l2cachesize");
    info.e_l2_kb = sysctl_cache_kb(env, "hw.perflevel1.l2cachesize");
    // One run of ioreg serves both tables below.
    const std::string pmgr =
        tool_text(env, "ioreg", {"-rd1", "-c", "AppleARMIODevice", "-n", "pmgr"});
    info.max_mhz = voltage_states_max_mhz(pmgr, "voltage-states5-sram");
    info.e_max_mhz = voltage_states_max_mhz(pmgr, "voltage-states1-sram");
  } else {
    info.l2_kb = sysctl_cache_kb(env, "hw.l2cachesize");
    info.base_mhz = sysctl_mhz(env, "hw.cpufrequency");
    info.max_mhz = sysctl_mhz(env, "hw.cpufrequency_max");
  }
  const std::string board = tool_text(env, "ioreg", {"-rd1", "-c", "IOPlatformExpertDevice"});
  info.board_maker = "Apple";
  info.board_model = ioreg_quoted_text(board, "model");
  info.board_version = ioreg_quoted_text(board, "target-type");
  // The board id stands in when the registry entry has no target type.
  if (!info.board_version) info.board_version = ioreg_quoted_text(board, "board-id");

  const MemoryModules memory =
      parse_memory_report(tool_text(env, "system_profiler", {"SPMemoryDataType", "-json"}), arm);
  info.ram_type = memory.type;
  info.ram_maker = memory.maker;
  info.ram_speed = memory.speed;
  info.ram_slots = memory.slots;
  info.ram_slots_used = memory.slots_used;
  info.ram_soldered = memory.soldered;
  return info;
}

}  // namespace pralix
