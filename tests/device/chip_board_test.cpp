/*
 * Checks the readings behind the processor and board summary. Single parsers come first: sysctl
 * figures, the voltage tables that reveal the top clock speed, and the memory report. Each takes
 * plain text and reports a value it cannot read as absent. The last test puts fake tools in place
 * of the real ones and runs the cpuz_info command, so that the same parsers are seen working
 * together in one JSON answer.
 */
#include "device/chip_board.h"

#include <gtest/gtest.h>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/fake_tools.h"

namespace pralix {
namespace {

// A voltage table as ioreg prints it: 8-byte entries, frequency then voltage, little-endian.
std::string voltage_table(const std::string& name, std::initializer_list<std::uint32_t> freqs,
                          std::string_view tail = "") {
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (const std::uint32_t f : freqs) {
    // The voltage word is the same in each entry, so the expected results depend on the
    // frequencies alone.
    for (const std::uint32_t word : {f, 0x000002eeu}) {
      for (int b = 0; b < 4; ++b) {
        // Takes the lowest byte first: 3504000 is 0x00357780 and is written as "80773500".
        const unsigned byte = (word >> (8 * b)) & 0xff;
        hex += kHex[byte >> 4];
        hex += kHex[byte & 0xf];
      }
    }
  }
  // The tail goes in as raw digits, which lets a case end in a partial entry or an odd number of
  // digits.
  return "    \"" + name + "\" = <" + hex + std::string(tail) + ">\n";
}

TEST(ChipBoard, SysctlFigures) {
  struct Case {
    const char* output;
    std::optional<std::uint64_t> value;
    std::optional<std::uint32_t> kb;
  };
  // Blanks and a plus sign are accepted, a minus sign is not. Kilobytes are cut, not rounded:
  // 4194303 / 1024 is 4095.99 and gives 4095. The value 18446744073709551616 is 2^64, one more
  // than fits, and is refused instead of wrapping.
  const Case cases[] = {
      {"10\n", 10, 0},           // above 0 bytes, so present even though under 1 KB
      {"0\n", 0, std::nullopt},  // a count of 0 stands, a cache of 0 is none
      {" +131072 \n", 131072, 128},
      {"4194303", 4194303, 4095},
      {"17179869184\n", 17179869184u, 16777216},
      {"18446744073709551616\n", std::nullopt, std::nullopt},
      {"-1\n", std::nullopt, std::nullopt},
      {"+\n", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"sysctl: unknown oid 'hw.l3cachesize'\n", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse_sysctl_value(c.output), c.value) << c.output;
    EXPECT_EQ(sysctl_kb(c.output), c.kb) << c.output;
  }
}

TEST(ChipBoard, VoltageStatesMaxMhz) {
  const std::string name = "voltage-states5-sram";
  struct Case {
    std::string text;
    std::optional<std::uint32_t> mhz;
  };
  // The largest frequency wins wherever it stands in the table. The unit follows from its size:
  // 100000000 is still taken as kHz, 150000000 as Hz. The result must lie above 300 and below
  // 10,000 MHz, or there is none; the cases sit on both sides of each limit.
  const Case cases[] = {
      {voltage_table(name, {600000, 3504000, 2000000}), 3504},  // kHz
      {voltage_table(name, {3504000000u}), 3504},               // Hz
      {voltage_table(name, {100000000}), std::nullopt},         // still kHz: 100,000 MHz
      {voltage_table(name, {300000}), std::nullopt},            // 300 MHz
      {voltage_table(name, {301000}), 301},
      {voltage_table(name, {9999000}), 9999},
      {voltage_table(name, {10000000}), std::nullopt},   // 10,000 MHz
      {voltage_table(name, {150000000}), std::nullopt},  // read as Hz: 150 MHz
      // 12 bytes: only the first whole entry counts; an odd last digit is dropped.
      {voltage_table(name, {1000000}, "00e1f505a"), 1000},
      {voltage_table(name, {}), std::nullopt},
      {voltage_table("voltage-states1-sram", {3504000}), std::nullopt},
      {"\"voltage-states5-sram\" = <zz>", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(voltage_states_max_mhz(c.text, name), c.mhz) << c.text;
}

TEST(ChipBoard, MemoryReport) {
  struct Case {
    const char* json;
    bool arm;
    MemoryModules want;
  };
  // In the Intel case the entry "x" counts as a slot but not as a used one, and type, maker and
  // speed come from the first filled slot, so DDR4 wins over DDR3. Only the exact "No" marks Intel
  // memory as soldered; "no" does not. With the Apple silicon flag an empty list still means
  // soldered, but text that is not valid JSON as a whole, such as the one with trailing
  // characters, leaves each field at its default.
  const Case cases[] = {
      // Apple silicon: one entry for the built-in memory.
      {R"({"SPMemoryDataType":[{"SPMemoryDataType":"16 GB","dimm_manufacturer":"Hynix",)"
       R"("dimm_type":"LPDDR5"}]})",
       true,
       {.type = "LPDDR5", .maker = "Hynix", .soldered = true}},
      // Intel with four slots, two of them empty.
      {R"({"SPMemoryDataType":[{"is_memory_upgradeable":"No","_items":[)"
       R"({"dimm_size":"Empty","dimm_type":"Empty"},)"
       R"({"dimm_size":" 8 GB ","dimm_type":"DDR4","dimm_manufacturer":"0x80AD",)"
       R"("dimm_speed":"2667 MHz"},{"dimm_size":"8 GB","dimm_type":"DDR3"},"x"]}]})",
       false,
       {.type = "DDR4",
        .maker = "0x80AD",
        .speed = 2667,
        .slots = 4,
        .slots_used = 2,
        .soldered = true}},
      // Upgradeable memory; a speed that is not a number.
      {R"({"SPMemoryDataType":[{"is_memory_upgradeable":"Yes","_items":[)"
       R"({"dimm_size":"4 GB","dimm_type":"DDR3","dimm_manufacturer":"Samsung",)"
       R"("dimm_speed":"Unknown MHz"}]}]})",
       false,
       {.type = "DDR3", .maker = "Samsung", .slots = 1, .slots_used = 1}},
      {R"({"SPMemoryDataType":[{"is_memory_upgradeable":"no","_items":[]}]})",
       false,
       {.slots = 0, .slots_used = 0}},
      {R"({"SPMemoryDataType":[]})", true, {.soldered = true}},
      {R"({"Other":[]})", false, {}},
      {R"({"SPMemoryDataType":[{"dimm_type":5}]} trailing)", true, {}},
      {"", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const MemoryModules m = parse_memory_report(c.json, c.arm);
    // Fields are compared one by one, so a failure names the one that differs.
    EXPECT_EQ(m.type, c.want.type);
    EXPECT_EQ(m.maker, c.want.maker);
    EXPECT_EQ(m.speed, c.want.speed);
    EXPECT_EQ(m.slots, c.want.slots);
    EXPECT_EQ(m.slots_used, c.want.slots_used);
    EXPECT_EQ(m.soldered, c.want.soldered);
  }
}

// An Intel Mac whose `uname` fails: the Intel readings are made and the board falls back to its
// board id.
TEST(ChipBoard, CpuzInfoOfAnIntelMac) {
  testing::FakeTools tools;
  // Sizes are in bytes and clocks in Hz, as sysctl prints them; the answer has KB and MHz.
  // 12582912 / 1024 gives 12288, and 2600000000 / 1000000 gives 2600.
  const std::pair<const char*, const char*> sysctl[] = {
      {"hw.physicalcpu", "6\n"},           {"hw.logicalcpu", "12\n"},
      {"hw.l1dcachesize", "32768\n"},      {"hw.l1icachesize", "32768\n"},
      {"hw.l3cachesize", "12582912\n"},    {"hw.l2cachesize", "262144\n"},
      {"hw.cpufrequency", "2600000000\n"}, {"hw.cpufrequency_max", "4500000000\n"},
  };
  for (const auto& [name, value] : sysctl) tools.answer("sysctl", {"-n", name}, value);
  // The failed uname leaves "arch" as an empty string, not null. The second memory slot has only a
  // size, which is enough to count as used.
  tools.silent("uname", {"-m"}, 1)
      .answer("ioreg", {"-rd1", "-c", "IOPlatformExpertDevice"},
              "    \"model\" = <\"MacBookPro16,1\">\n"
              "    \"board-id\" = <\"Mac-E1008331FDC96864\">\n")
      .answer("system_profiler", {"SPMemoryDataType", "-json"},
              R"({"SPMemoryDataType":[{"is_memory_upgradeable":"No","_items":[)"
              R"({"dimm_size":"8 GB","dimm_type":"DDR4","dimm_manufacturer":"0x80AD",)"
              R"("dimm_speed":"2667 MHz"},{"dimm_size":"8 GB"}]}]})");
  AppState state;
  const CommandTable table = build_command_table(state);
  // The core split and the second cluster's figures are null here, while the plain core and thread
  // counts are filled.
  EXPECT_EQ(testing::call_command(table, "cpuz_info"),
            R"({"arch":"","vendor":"Intel","p_cores":null,"e_cores":null,"cores":6,)"
            R"("threads":12,"base_mhz":2600,"max_mhz":4500,"e_max_mhz":null,"l1d_kb":32,)"
            R"("l1i_kb":32,"l2_kb":256,"e_l2_kb":null,"l3_kb":12288,"board_maker":"Apple",)"
            R"("board_model":"MacBookPro16,1","board_version":"Mac-E1008331FDC96864",)"
            R"("ram_type":"DDR4","ram_maker":"0x80AD","ram_speed":2667,"ram_slots":2,)"
            R"("ram_slots_used":2,"ram_max_gb":null,"ram_soldered":true})");
}

}  // namespace
}  // namespace pralix
