#include "support/fixture_mac.h"

namespace pralix::testing {
namespace {

constexpr const char* kHardware = R"(Hardware:

    Hardware Overview:

      Model Name: MacBook Pro
      Model Identifier: Mac14,9
      Model Number: MPHE3LL/A
      Chip: Apple M2 Pro
      Total Number of Cores: 10 (6 performance and 4 efficiency)
      Memory: 16 GB
      System Firmware Version: 10151.121.1
      Serial Number (system): C02ZX1YQMD6T
      Hardware UUID: 6A1B2C3D-0000-4E5F-8A9B-0C1D2E3F4A5B
      Activation Lock Status: Disabled
)";

constexpr const char* kBluetooth = R"(Bluetooth:

      Bluetooth Controller:
          Address: f0:18:98:aa:bb:cc
          State: On
          Chipset: BCM_4388
      Not Connected:
          Magic Keyboard:
              Address: 11:22:33:44:55:66
)";

// Frequencies in kHz: 702,000 ... 3,504,000 for the performance cores, up to 2,424,000 for the
// efficiency cores.
constexpr const char* kPowerManager = R"(+-o pmgr  <class AppleARMIODevice, id 0x100000119>
    {
      "voltage-states1-sram" = <80ea0d0020030000a097130052030000c0fc240084030000>
      "voltage-states5-sram" = <30b60a0020030000e039130052030000c0fc24008403000080773500b6030000>
      "compatible" = <"pmgr1,t6020">
    }
)";

constexpr const char* kPlatformExpert = R"(+-o J414sAP  <class IOPlatformExpertDevice>
    {
      "model" = <"Mac14,9">
      "target-type" = <"J414s">
      "board-id" = <"Mac-27AD2F918AE68F61">
    }
)";

constexpr const char* kMemory = R"({
  "SPMemoryDataType" : [
    {
      "SPMemoryDataType" : "16 GB",
      "dimm_manufacturer" : "Micron",
      "dimm_type" : "LPDDR5"
    }
  ]
})";

constexpr const char* kBattery = R"(+-o AppleSmartBattery  <class AppleSmartBattery>
    {
      "CurrentCapacity" = 87
      "MaxCapacity" = 100
      "AppleRawMaxCapacity" = 6075
      "DesignCapacity" = 6249
      "NominalChargeCapacity" = 6200
      "CycleCount" = 41
      "Voltage" = 12837
      "InstantAmperage" = -1180
      "Amperage" = -1180
      "ExternalConnected" = No
      "BatteryData" = {"Voltage"=12800,"CycleCount"=40,"DesignCapacity"=6100}
    }
)";

constexpr const char* kPower = R"(Power:

    Battery Information:

      Charge Information:
          State of Charge (%): 87
      Health Information:
          Cycle Count: 41
          Condition: Normal
          Maximum Capacity: 97%
)";

}  // namespace

void install_fixture_mac(FakeTools& tools) {
  tools.answer("system_profiler", {"SPHardwareDataType"}, kHardware)
      .answer("system_profiler", {"SPBluetoothDataType"}, kBluetooth)
      .answer("system_profiler", {"SPMemoryDataType", "-json"}, kMemory)
      .answer("system_profiler", {"SPPowerDataType"}, kPower)
      .answer("networksetup", {"-getmacaddress", "Wi-Fi"},
              "Ethernet Address: a4:83:e7:1b:2c:3d (Device: en0)\n")
      .answer("uname", {"-m"}, "arm64\n")
      .answer("ioreg", {"-rd1", "-c", "AppleARMIODevice", "-n", "pmgr"}, kPowerManager)
      .answer("ioreg", {"-rd1", "-c", "IOPlatformExpertDevice"}, kPlatformExpert)
      .answer("ioreg", {"-rn", "AppleSmartBattery", "-l"}, kBattery)
      // This chip reports no level-3 cache: sysctl fails on the name.
      .silent("sysctl", {"-n", "hw.l3cachesize"}, 1);
  const std::pair<const char*, const char*> sysctl[] = {
      {"hw.physicalcpu", "10\n"},
      {"hw.logicalcpu", "10\n"},
      {"hw.perflevel0.physicalcpu", "6\n"},
      {"hw.perflevel1.physicalcpu", "4\n"},
      {"hw.perflevel0.l1dcachesize", "131072\n"},
      {"hw.perflevel0.l1icachesize", "196608\n"},
      {"hw.perflevel0.l2cachesize", "16777216\n"},
      {"hw.perflevel1.l2cachesize", "4194304\n"},
  };
  for (const auto& [name, value] : sysctl) tools.answer("sysctl", {"-n", name}, value);
}

const char* const kFixtureMacSettings = R"({
  "system": {
    "processor_brands": ["Apple M2 Pro", "Apple M2 Pro", "Apple M2 Pro", "Apple M2 Pro",
                         "Apple M2 Pro", "Apple M2 Pro", "Apple M2 Pro", "Apple M2 Pro",
                         "Apple M2 Pro", "Apple M2 Pro"],
    "memory": {"total_bytes": 17179869184, "used_bytes": 9663676416,
               "swap_total_bytes": 2147483648, "swap_free_bytes": 1073741824},
    "disks": [
      {"name": "Macintosh HD", "mount": "/", "file_system": "apfs",
       "total_bytes": 494384795648, "available_bytes": 316225032192, "kind": "ssd"},
      {"name": "Macintosh HD", "mount": "/System/Volumes/Data", "file_system": "apfs",
       "total_bytes": 494384795648, "available_bytes": 316225032192, "kind": "ssd"},
      {"name": "Recovery", "mount": "/Volumes/Recovery", "file_system": "apfs",
       "total_bytes": 5368709120, "available_bytes": 4294967296, "kind": "ssd"},
      {"name": "Backup", "mount": "/Volumes/Backup", "file_system": "hfs",
       "total_bytes": 2000398934016, "available_bytes": 1500000000000, "kind": "hdd",
       "removable": true},
      {"name": "Work", "mount": "/Volumes/Work", "file_system": "exfat",
       "total_bytes": 1000204886016, "available_bytes": 250000000000}
    ],
    "interface_names": ["lo0", "en0", "en1", "awdl0"],
    "os": {"kernel_name": "Darwin", "long_version": "macOS 14.5 Sonoma", "version": "14.5"}
  },
  "now_ms": 1718000000000,
  "boot_time_secs": 1717900000
})";

const std::vector<ExpectedAnswer>& fixture_mac_answers() {
  // The summary carries the masked serial, the two id commands the whole one.
  static const std::vector<ExpectedAnswer> answers = {
      {"device_info",
       R"x({"platform":"macos","model":"MacBook Pro (Mac14,9)","serial_masked":"C02Z••••D6T",)x"
       R"("os_name":"Darwin","os_version":"macOS 14.5 Sonoma","cpu":"Apple M2 Pro",)"
       R"("cores":10,"ram_gb":16.0,"disks":[)"
       R"({"name":"Macintosh HD","mount":"/","total_gb":494.4,"avail_gb":316.2,"kind":"ssd"},)"
       R"({"name":"Work","mount":"/Volumes/Work","total_gb":1000.2,"avail_gb":250.0,)"
       R"("kind":"unknown"}],)"
       R"("battery":{"health_pct":97.2,"cycles":41,"design_wh":0.0,"full_wh":0.0,)"
       R"("charge_pct":87.0,"os_reported_pct":97.0,"grade":"good"}})"},
      {"this_ids", R"({"bt_mac":"F0:18:98:AA:BB:CC","imei":[],"model_number":"MPHE3LL/A",)"
                   R"("serial":"C02ZX1YQMD6T","wifi_mac":"A4:83:E7:1B:2C:3D"})"},
      {"full_serial", R"("C02ZX1YQMD6T")"},
      {"cpuz_info",
       R"({"arch":"arm64","vendor":"Apple","p_cores":6,"e_cores":4,"cores":10,"threads":10,)"
       R"("base_mhz":null,"max_mhz":3504,"e_max_mhz":2424,"l1d_kb":128,"l1i_kb":192,)"
       R"("l2_kb":16384,"e_l2_kb":4096,"l3_kb":null,"board_maker":"Apple",)"
       R"("board_model":"Mac14,9","board_version":"J414s","ram_type":"LPDDR5",)"
       R"("ram_maker":"Micron","ram_speed":null,"ram_slots":null,"ram_slots_used":null,)"
       R"("ram_max_gb":null,"ram_soldered":true})"},
      {"battery_sample", R"({"pct":87.0,"plugged":false,"watts":15.1,"full_wh":78.0})"},
      {"gpu_sample", "null"},
      {"win_extra", "null"},
  };
  return answers;
}

const std::vector<ExpectedAnswer>& fixture_mac_answers_without_tools() {
  static const std::vector<ExpectedAnswer> answers = {
      {"device_info",
       R"({"platform":"macos","model":"Mac","serial_masked":null,"os_name":"Darwin",)"
       R"("os_version":"macOS 14.5 Sonoma","cpu":"Apple M2 Pro","cores":10,"ram_gb":16.0,)"
       R"("disks":[)"
       R"({"name":"Macintosh HD","mount":"/","total_gb":494.4,"avail_gb":316.2,"kind":"ssd"},)"
       R"({"name":"Work","mount":"/Volumes/Work","total_gb":1000.2,"avail_gb":250.0,)"
       R"("kind":"unknown"}],"battery":null})"},
      {"this_ids", R"({"bt_mac":"","imei":[],"model_number":"","serial":"","wifi_mac":""})"},
      {"full_serial", "null"},
      {"cpuz_info",
       R"({"arch":"","vendor":"Intel","p_cores":null,"e_cores":null,"cores":null,)"
       R"("threads":null,"base_mhz":null,"max_mhz":null,"e_max_mhz":null,"l1d_kb":null,)"
       R"("l1i_kb":null,"l2_kb":null,"e_l2_kb":null,"l3_kb":null,"board_maker":"Apple",)"
       R"("board_model":null,"board_version":null,"ram_type":null,"ram_maker":null,)"
       R"("ram_speed":null,"ram_slots":null,"ram_slots_used":null,"ram_max_gb":null,)"
       R"("ram_soldered":false})"},
      {"battery_sample", "null"},
      {"gpu_sample", "null"},
      {"win_extra", "null"},
  };
  return answers;
}

}  // namespace pralix::testing
