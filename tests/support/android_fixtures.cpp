/*
 * Supplies two tables of shell commands with their printed output and loads a chosen one into a
 * fake bridge tool. The output is kept as raw text, with headings, padding and line ends, so the
 * code that reads it has to do its own parsing. The command text is the key, so a key has to
 * change together with the command it answers.
 */
#include "support/android_fixtures.h"

namespace pralix::testing {

// The map is built on the first call and shared by later ones, so the returned reference stays
// valid while tests run.
const DeviceAnswers& samsung_phone() {
  // Keys must be unique, since a map drops a repeated one without notice. Some figures agree with
  // each other: 30,253,948 blocks used and 84,884,820 available add up to the total of
  // 115,138,768, and a charge counter of 3,800,000 at level 76 of 100 scales to 5,000,000.
  // Changing one alone breaks that.
  static const DeviceAnswers answers = {
      {"getprop ro.product.manufacturer", "samsung\n"},
      {"getprop ro.product.model", "SM-S928B\n"},
      {"getprop ro.product.marketname", "Galaxy S24 Ultra\n"},
      {"settings get global device_name", "Galaxy S24 Ultra của An\n"},
      {"getprop ro.build.version.release", "14\n"},
      {"getprop ro.build.version.sdk", "34\n"},
      {"getprop ro.build.version.security_patch", "2024-05-01\n"},
      {"getprop ro.serialno", "R5CX12ABCDE\n"},
      {"service call iphonesubinfo 4 i32 0 s16 com.android.shell",
       "Result: Parcel(\n"
       "  0x00000000: 00000000 0000000f 00350033 00320033 '........3.5.3.2.'\n"
       "  0x00000010: 00380031 00330030 00320039 00350033 '1.8.0.3.9.2.3.5.'\n"
       "  0x00000020: 00350033 00000034                   '3.5.4...        ')\n"},
      {"service call iphonesubinfo 4 i32 1 s16 com.android.shell",
       "Result: Parcel(\n"
       "  0x00000000: 00000000 0000000f 00390034 00310030 '........4.9.0.1.'\n"
       "  0x00000010: 00340035 00300032 00320033 00370033 '5.4.2.0.3.2.3.7.'\n"
       "  0x00000020: 00310035 00000038                   '5.1.8...        ')\n"},
      {"dumpsys wifi | grep -i -m5 factory",
       "mFactoryMacAddress=02:00:00:00:00:00\nwifi_sta_factory_mac_address=3c:a6:f6:11:22:33\n"},
      {"settings get secure bluetooth_address", "3c:a6:f6:11:22:34\n"},
      {"getprop ro.boot.hardware.sku", "SM-S928B/DS\n"},
      {"cat /proc/meminfo",
       "MemTotal:       11583844 kB\nMemFree:          812344 kB\nMemAvailable:    5123340 kB\n"},
      {"df -k /data",
       "Filesystem     1K-blocks     Used Available Use% Mounted on\n"
       "/dev/block/dm-5 115138768 30253948  84884820  27% /data\n"},
      {"dumpsys battery",
       "Current Battery Service state:\n  AC powered: false\n  USB powered: true\n"
       "  Wireless powered: false\n  status: 2\n  health: 2\n  present: true\n  level: 76\n"
       "  scale: 100\n  voltage: 4012\n  temperature: 312\n  Charge counter: 3800000\n"
       "  mSavedBatteryAsoc: [92]\n  mSavedBatteryUsage: [31250]\n"},
      {"dumpsys batterystats | grep -m1 'Capacity:'",
       "    Capacity: 5000, Computed drain: 1200, actual drain: 1100-1300\n"},
      {"dumpsys account | grep -E 'Account \\{name='",
       "    Account {name=an.nguyen@gmail.com, type=com.google}\n"
       "    Account {name=an.nguyen@samsung.com, type=com.osp.app.signin}\n"},
  };
  return answers;
}

// Shows absent values in several forms: a blank line for the market name, the word null for two
// settings, and commands from the phone's table that are left out here, such as the account list.
const DeviceAnswers& quest_headset() {
  // The left controller's line is repeated word for word, so three lines describe two controllers.
  // Used and available blocks add up to 119,019,104, which is 131,072 short of the total, so
  // working out one figure from the other two does not give the printed one.
  static const DeviceAnswers answers = {
      {"getprop ro.product.manufacturer", "Oculus\n"},
      {"getprop ro.product.model", "Quest 3\n"},
      {"getprop ro.product.marketname", "\n"},
      {"settings get global device_name", "null\n"},
      {"getprop ro.build.version.release", "12\n"},
      {"getprop ro.build.version.sdk", "32\n"},
      {"getprop ro.build.version.security_patch", "2024-06-05\n"},
      {"getprop ro.serialno", "2G0YC1ZF8B0123\n"},
      {"service call iphonesubinfo 4 i32 0 s16 com.android.shell",
       "Result: Parcel(ffffffff 0000001c '........')\n"},
      {"service call iphonesubinfo 4 i32 1 s16 com.android.shell",
       "Result: Parcel(ffffffff 0000001c '........')\n"},
      {"service call iphonesubinfo 1 s16 com.android.shell",
       "Result: Parcel(00000000    '....')\n"},
      {"settings get secure bluetooth_address", "null\n"},
      {"dumpsys package com.oculus.systemux | grep -m1 versionName",
       "    versionName=72.0.0.459.370\n"},
      {"dumpsys OVRRemoteService | grep 'Paired device:'",
       "  Paired device: 2C:26:17:AA:00:01, Type: Right, Serial Number: 1WMHRA, Battery: 60%, "
       "Firmware: 1.9.1, ExternalStatus: CONNECTED_ACTIVE\n"
       "  Paired device: 2C:26:17:AA:00:02, Type: Left, Serial Number: 1WMHLA, Battery: 85%, "
       "Firmware: 1.9.1, ExternalStatus: CONNECTED\n"
       "  Paired device: 2C:26:17:AA:00:02, Type: Left, Serial Number: 1WMHLA, Battery: 85%, "
       "Firmware: 1.9.1, ExternalStatus: CONNECTED\n"},
      {"cat /proc/meminfo", "MemTotal:        7642100 kB\n"},
      {"df -k /data",
       "Filesystem 1K-blocks Used Available Use% Mounted on\n"
       "/dev/block/dm-39 119150176 20544420 98474684 18% /data\n"},
      {"dumpsys battery",
       "Current Battery Service state:\n  AC powered: false\n  USB powered: false\n"
       "  Wireless powered: false\n  health: 2\n  level: 100\n  temperature: 250\n"
       "  Charge counter: 5000000\n"},
  };
  return answers;
}

// The serial is not checked against the table. The header's constant for each device matches the
// table's ro.serialno answer, so passing that constant keeps the two in step.
void install_device(FakeAdb& adb, const std::string& serial, const DeviceAnswers& answers) {
  // Sets the output and leaves the other fields of the result at their defaults.
  for (const auto& [command, out] : answers) adb.shell(serial, command, {.out = out});
}

}  // namespace pralix::testing
