/*
 * Checks the device summary: disks, battery health, model, serial number and system facts. The
 * disk and battery functions are tested first on made-up readings, where filtering, rounding and
 * grading can be seen apart. The later tests run the device_info command with fake tools. One
 * fixes the system facts so the whole answer can be compared as text; the others leave them to the
 * host and check only fields that can be predicted.
 */
#include "device/device_info.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/fake_tools.h"

namespace pralix {
namespace {

using platform::DiskKind;
using platform::DiskReading;

TEST(DeviceInfo, ListedDisks) {
  // A disk is listed if it is not removable and holds more than 16,000,000,000 bytes; exactly that
  // many is too few. Duplicates need the same name and the same size, so the 500 GB "Macintosh HD"
  // stays. For a true duplicate the first reading is kept, which is why the second one's single
  // available byte never shows.
  const std::vector<DiskReading> disks = {
      {.name = "Macintosh HD",
       .mount = "/",
       .total_bytes = 494384795648,
       .available_bytes = 123456789012,
       .free_bytes = 148456789012,
       .kind = DiskKind::Ssd},
      // The data volume shares the container's name and size: one entry.
      {.name = "Macintosh HD",
       .mount = "/System/Volumes/Data",
       .total_bytes = 494384795648,
       .available_bytes = 1,
       .kind = DiskKind::Ssd},
      {.name = "Exactly16", .mount = "/Volumes/a", .total_bytes = 16000000000},
      {.name = "JustAbove",
       .mount = "/Volumes/b",
       .total_bytes = 16000000001,
       .available_bytes = 15949999999,
       .kind = DiskKind::Hdd},
      {.name = "Stick", .mount = "/Volumes/c", .total_bytes = 2000000000000, .removable = true},
      {.name = "Macintosh HD", .mount = "/Volumes/d", .total_bytes = 500000000000},
      {.name = "Bad\xff", .mount = "/Volumes/\xfe", .total_bytes = 20000000000},
  };
  // Gigabytes are powers of ten here, rounded to one decimal: 15949999999 bytes give 15.9. A
  // missing free figure is null, but a missing available figure is 0.0. Bytes that are not valid
  // UTF-8 become the replacement character, since JSON text must be valid UTF-8.
  EXPECT_EQ(to_json(listed_disks(disks)),
            R"([{"name":"Macintosh HD","mount":"/","total_gb":494.4,"avail_gb":123.5,)"
            R"("fs_free_gb":148.5,"kind":"ssd"},)"
            R"({"name":"JustAbove","mount":"/Volumes/b","total_gb":16.0,"avail_gb":15.9,)"
            R"("fs_free_gb":null,"kind":"hdd"},)"
            R"({"name":"Macintosh HD","mount":"/Volumes/d","total_gb":500.0,"avail_gb":0.0,)"
            R"("fs_free_gb":null,"kind":"unknown"},)"
            R"({"name":"Bad�","mount":"/Volumes/�","total_gb":20.0,"avail_gb":0.0,)"
            R"("fs_free_gb":null,"kind":"unknown"}])");
}

TEST(DeviceInfo, BatteryHealth) {
  struct Case {
    const char* what;
    const char* text;
    float health;
    std::optional<std::uint32_t> cycles;
    float charge;
    const char* grade;
  };
  // The grade follows the rounded percentage: 7996 of 10000 is 79.96, shown as 80.0 and graded
  // good, while 69.94 becomes 69.9 and means replace. 70.0 itself is still worn. Health is capped
  // at 100 when the raw capacity exceeds the design. A cycle count too large for 32 bits is held
  // at 4294967295. Without a charge property the charge is 0, but without a cycle count the cycles
  // are absent.
  const Case cases[] = {
      {"rounds up to good",
       "\"DesignCapacity\" = 10000\n\"AppleRawMaxCapacity\" = 7996\n"
       "\"CycleCount\" = 512\n\"CurrentCapacity\" = 77\n",
       80.0f, 512, 77, "good"},
      {"rounds down to replace", "\"DesignCapacity\" = 10000\n\"AppleRawMaxCapacity\" = 6994\n",
       69.9f, std::nullopt, 0, "replace"},
      {"worn", "\"DesignCapacity\" = 1000\n\"AppleRawMaxCapacity\" = 700\n", 70.0f, std::nullopt, 0,
       "worn"},
      {"raw above design", "\"DesignCapacity\" = 4382\n\"AppleRawMaxCapacity\" = 4500\n", 100.0f,
       std::nullopt, 0, "good"},
      {"nominal when no raw", "\"DesignCapacity\" = 5000\n\"NominalChargeCapacity\" = 4000\n",
       80.0f, std::nullopt, 0, "good"},
      {"Intel charge in mAh",
       "\"DesignCapacity\" = 5000\n\"AppleRawMaxCapacity\" = 4382\n\"MaxCapacity\" = 4382\n"
       "\"CurrentCapacity\" = 3021\n\"CycleCount\" = 99999999999\n",
       87.6f, 4294967295u, 69, "good"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto b = parse_battery_health(c.text);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->health_pct, c.health);
    EXPECT_EQ(b->cycles, c.cycles);
    EXPECT_EQ(b->charge_pct, c.charge);
    EXPECT_EQ(b->grade, c.grade);
    // None of these texts has a voltage, and the watt-hour figures are then 0 rather than absent.
    // The percentage reported by the system comes from another report, read by
    // parse_os_reported_pct.
    EXPECT_EQ(b->design_wh, 0.0f);
    EXPECT_EQ(b->full_wh, 0.0f);
    EXPECT_EQ(b->os_reported_pct, std::nullopt);
  }
  // Both capacities are needed, and the design capacity must not be 0, as it is the divisor.
  for (const char* none : {"", "\"DesignCapacity\" = 0\n\"AppleRawMaxCapacity\" = 4000\n",
                           "\"AppleRawMaxCapacity\" = 4000\n", "\"DesignCapacity\" = 4000\n"}) {
    EXPECT_FALSE(parse_battery_health(none).has_value()) << none;
  }
}

TEST(DeviceInfo, OsReportedMaximumCapacity) {
  struct Case {
    const char* report;
    std::optional<float> pct;
  };
  // All trailing percent signs are removed, so "86%%" reads as 86. A line that gives no number
  // does not end the search.
  const Case cases[] = {
      {"      Health Information:\n          Cycle Count: 512\n"
       "          Maximum Capacity: 87%\n",
       87.0f},
      // A blank before the sign stays once the sign is gone: the next line is tried.
      {"          Maximum Capacity: 87 %\n          Maximum Capacity: 86%%\n", 86.0f},
      {"          Maximum Capacity: Normal\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_os_reported_pct(c.report), c.pct) << c.report;
}

// A desktop Mac: no battery, so the power report is never asked for.
TEST(DeviceInfo, CommandOnAMacWithoutBattery) {
  testing::FakeTools tools;
  // The power report has an answer too, although it must not be asked for: the list of runs below
  // would show it.
  tools
      .answer("system_profiler", {"SPHardwareDataType"},
              "      Model Name: Mac mini\n      Model Identifier: Mac14,3\n"
              "      Serial Number (system): H2WXK0ABQ6NV\n")
      .silent("ioreg", {"-rn", "AppleSmartBattery", "-l"}, 0)
      .answer("system_profiler", {"SPPowerDataType"}, "          Maximum Capacity: 87%\n");
  AppState state;
  // Two brand entries make two cores, and the name is the first one trimmed. Memory is divided by
  // 2^30, unlike the disks: 8589934592 bytes are 8.0.
  state.inspect.system = fixed_system_facts({.processor_brands = {" Apple M2 ", "Apple M2"},
                                             .memory = {.total_bytes = 8589934592},
                                             .disks = {{.name = "Macintosh HD",
                                                        .mount = "/",
                                                        .total_bytes = 245107195904,
                                                        .available_bytes = 100000000000,
                                                        .kind = DiskKind::Ssd}},
                                             .os = {.kernel_name = "Darwin", .version = "14.5"}});
  const CommandTable table = build_command_table(state);
  // The delimiter "x" is needed because the model ends in a parenthesis followed by a quote, which
  // would close a plain raw string. The mask keeps four characters in front and three at the end;
  // its four dots stand for five hidden characters, so they do not give away the length.
  EXPECT_EQ(testing::call_command(table, "device_info"),
            R"x({"platform":"macos","model":"Mac mini (Mac14,3)","serial_masked":"H2WX••••6NV",)x"
            R"("os_name":"Darwin","os_version":"14.5","cpu":"Apple M2","cores":2,"ram_gb":8.0,)"
            R"("disks":[{"name":"Macintosh HD","mount":"/","total_gb":245.1,"avail_gb":100.0,)"
            R"("fs_free_gb":null,"kind":"ssd"}],"battery":null})");
  // The order counts as well: hardware first, then the battery.
  EXPECT_EQ(tools.runs(), (std::vector<std::string>{"system_profiler SPHardwareDataType",
                                                    "ioreg -rn AppleSmartBattery -l"}));
}

// An empty serial line is a serial: "" on every side, where a missing line gives null.
TEST(DeviceInfo, EmptySerialLineIsNotAMissingOne) {
  testing::FakeTools tools;
  tools.answer("system_profiler", {"SPHardwareDataType"},
               "      Model Name: Mac Studio\n      Serial Number (system):\n");
  AppState state;
  const CommandTable table = build_command_table(state);
  // Parsed and checked by field, because the system facts are not fixed here and differ from host
  // to host.
  const auto info = nlohmann::json::parse(testing::call_command(table, "device_info"));
  EXPECT_EQ(info["serial_masked"], "");
  EXPECT_EQ(info["model"], "Mac Studio");
  // The command's answer is JSON, so an empty serial is a pair of quotes.
  EXPECT_EQ(testing::call_command(table, "full_serial"), R"("")");
}

// The shipped environment on this host, where none of the Mac's tools exist: still the Mac
// program's summary, with the host's processor, memory and disks.
TEST(DeviceInfo, OnAHostWithoutTheMacsTools) {
  // No answers are registered, so the model falls back to plain "Mac", and serial and battery are
  // null.
  testing::FakeTools no_tools;
  AppState state;
  const auto info =
      nlohmann::json::parse(testing::call_command(build_command_table(state), "device_info"));
  EXPECT_EQ(info["platform"], "macos");
  EXPECT_EQ(info["model"], "Mac");
  EXPECT_TRUE(info["serial_masked"].is_null());
  EXPECT_TRUE(info["battery"].is_null());
  utsname names{};
  // An ASSERT, because the name below means nothing if the call failed.
  ASSERT_EQ(::uname(&names), 0);
  EXPECT_EQ(info["os_name"], names.sysname);
  // Counts the configured processors, which can be more than those online.
  EXPECT_EQ(info["cores"], ::sysconf(_SC_NPROCESSORS_CONF));
  EXPECT_GE(info["ram_gb"].get<double>(), 1.0);
  for (const auto& disk : info["disks"]) EXPECT_GT(disk["total_gb"].get<double>(), 16.0);
}

}  // namespace
}  // namespace pralix
