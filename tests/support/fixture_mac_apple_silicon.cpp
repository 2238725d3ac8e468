// The tools and files of the Apple silicon fixture Mac: a 14-inch MacBook Pro (Mac14,9) with an
// M2 Pro, on battery, Wi-Fi 6, a dock on one Thunderbolt port, nothing switched off.

#include "support/fixture_mac.h"

namespace pralix::testing {
namespace {

// The plain-text form of the hardware report. The same machine is described again in `kSheet`, so
// model, firmware, serial number and UUID have to be changed in both. The core line, 10 as 6 and
// 4, also matches "proc 10:6:4" there and the sysctl answers below.
constexpr const char* kHardware = R"~(Hardware:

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
)~";

// Here the controller's address is in lower case, while `kConnections` gives the same address in
// capitals. The two reports also differ in devices: this one lists a single keyboard that is not
// connected, the JSON adds connected headphones and a mouse.
constexpr const char* kBluetooth = R"~(Bluetooth:

      Bluetooth Controller:
          Address: f0:18:98:aa:bb:cc
          State: On
          Chipset: BCM_4388
      Not Connected:
          Magic Keyboard:
              Address: 11:22:33:44:55:66
)~";

// Frequencies in kHz: 702,000 ... 3,504,000 for the performance cores, up to 2,424,000 for the
// efficiency cores.
constexpr const char* kPowerManager = R"~(+-o pmgr  <class AppleARMIODevice, id 0x100000119>
    {
      "voltage-states1-sram" = <80ea0d0020030000a097130052030000c0fc240084030000>
      "voltage-states5-sram" = <30b60a0020030000e039130052030000c0fc24008403000080773500b6030000>
      "compatible" = <"pmgr1,t6020">
    }
)~";

// The answer to the search by class. The model agrees with the hardware report, and the values
// stand in angle brackets and quotes, as ioreg prints them.
constexpr const char* kPlatformExpert = R"~(+-o J414sAP  <class IOPlatformExpertDevice>
    {
      "model" = <"Mac14,9">
      "target-type" = <"J414s">
      "board-id" = <"Mac-27AD2F918AE68F61">
    }
)~";

// The answer to the search by the key "product-name", a separate case from the search by class.
// The product name is not the first property, and it holds both parentheses and a comma. Its `)"`
// would end a raw string without the `~` delimiter.
constexpr const char* kProductName = R"~(+-o J414sAP  <class IOPlatformExpertDevice, id 0x100000111>
    {
      "IOPolledInterface" = "AppleARMWatchdogTimerHibernateHandler is not serializable"
      "product-name" = <"MacBook Pro (14-inch, 2023)">
      "model" = <"Mac14,9">
    }
)~";

// Reached with the type before "-json", the reverse of the two big JSON reads; the fake tells
// these orders apart. The key "SPMemoryDataType" occurs twice, outside as the section and inside
// as the size.
constexpr const char* kMemory = R"~({
  "SPMemoryDataType" : [
    {
      "SPMemoryDataType" : "16 GB",
      "dimm_manufacturer" : "Micron",
      "dimm_type" : "LPDDR5"
    }
  ]
})~";

// A battery being drained: no external power and a negative current. 12837 mV times 1180 mA is
// about 15.1 W. 6075 of 6249 is 97.2 percent, in line with the 97% of the power reports, whereas
// the nominal 6200 would give 99. "MaxCapacity" is a percentage here, not a charge. "BatteryData"
// repeats three keys with other values (12800, 40, 6100), so a search that takes the nested ones
// shows up in a test.
constexpr const char* kBattery = R"~(+-o AppleSmartBattery  <class AppleSmartBattery>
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
)~";

// Charge, cycle count and maximum capacity (87, 41, 97%) agree with `kBattery` and with the JSON
// power section. The condition is worded differently: "Normal" here, "Good" in the JSON.
constexpr const char* kPower = R"~(Power:

    Battery Information:

      Charge Information:
          State of Charge (%): 87
      Health Information:
          Cycle Count: 41
          Condition: Normal
          Maximum Capacity: 97%
)~";

// The first JSON read, with four report types in one object. The audio list has a default input, a
// default output and a virtual device that does both and is default for neither. Displays hang
// below the graphics chip: the built-in one has 3024 x 1964 pixels but a resolution of 1512 x 982,
// half in each direction, while the external one has equal figures and names neither a connection
// type nor itself as main. The graphics core count is a string, the audio sample rates are
// numbers.
constexpr const char* kSheet = R"~({
  "SPAudioDataType" : [
    {
      "_items" : [
        {
          "_name" : "MacBook Pro Microphone",
          "coreaudio_default_audio_input_device" : "spaudio_yes",
          "coreaudio_device_input" : 1,
          "coreaudio_device_manufacturer" : "Apple Inc.",
          "coreaudio_device_srate" : 48000,
          "coreaudio_device_transport" : "coreaudio_device_type_builtin"
        },
        {
          "_name" : "MacBook Pro Speakers",
          "coreaudio_default_audio_output_device" : "spaudio_yes",
          "coreaudio_device_manufacturer" : "Apple Inc.",
          "coreaudio_device_output" : 2,
          "coreaudio_device_srate" : 48000,
          "coreaudio_device_transport" : "coreaudio_device_type_builtin"
        },
        {
          "_name" : "Microsoft Teams Audio",
          "coreaudio_device_input" : 1,
          "coreaudio_device_manufacturer" : "Microsoft Corp.",
          "coreaudio_device_output" : 1,
          "coreaudio_device_srate" : 48000,
          "coreaudio_device_transport" : "coreaudio_device_type_virtual"
        }
      ],
      "_name" : "coreaudio_device"
    }
  ],
  "SPCameraDataType" : [
    {
      "_name" : "FaceTime HD Camera",
      "spcamera_model-id" : "FaceTime HD Camera",
      "spcamera_unique-id" : "3F45E80A-0176-46F7-B185-BB9E2C0E82E3"
    }
  ],
  "SPDisplaysDataType" : [
    {
      "_name" : "Apple M2 Pro",
      "spdisplays_mtlgpufamilysupport" : "spdisplays_metal3",
      "spdisplays_ndrvs" : [
        {
          "_name" : "Color LCD",
          "_spdisplays_display-product-id" : "a050",
          "_spdisplays_pixels" : "3024 x 1964",
          "_spdisplays_resolution" : "1512 x 982 @ 120.00Hz",
          "spdisplays_connection_type" : "spdisplays_internal",
          "spdisplays_display_type" : "spdisplays_built-in-liquid-retina-xdr",
          "spdisplays_main" : "spdisplays_yes",
          "spdisplays_mirror" : "spdisplays_off",
          "spdisplays_online" : "spdisplays_yes"
        },
        {
          "_name" : "DELL U2720Q",
          "_spdisplays_pixels" : "3840 x 2160",
          "_spdisplays_resolution" : "3840 x 2160 @ 60.00Hz",
          "spdisplays_mirror" : "spdisplays_off",
          "spdisplays_online" : "spdisplays_yes"
        }
      ],
      "spdisplays_vendor" : "sppci_vendor_Apple",
      "sppci_bus" : "spdisplays_builtin",
      "sppci_cores" : "19",
      "sppci_device_type" : "spdisplays_gpu",
      "sppci_model" : "Apple M2 Pro"
    }
  ],
  "SPHardwareDataType" : [
    {
      "_name" : "hardware_overview",
      "activation_lock_status" : "activation_lock_disabled",
      "boot_rom_version" : "10151.121.1",
      "chip_type" : "Apple M2 Pro",
      "machine_model" : "Mac14,9",
      "machine_name" : "MacBook Pro",
      "model_number" : "MPHE3LL/A",
      "number_processors" : "proc 10:6:4",
      "os_loader_version" : "10151.121.1",
      "physical_memory" : "16 GB",
      "platform_UUID" : "6A1B2C3D-0000-4E5F-8A9B-0C1D2E3F4A5B",
      "serial_number" : "C02ZX1YQMD6T"
    }
  ]
})~";

// The sizes agree among themselves and with the system facts in the settings: 965595304 units of
// 512 bytes are 494384795648 bytes, and 617627016 units are 316225032192 bytes free. Each size
// line holds three numbers, the rounded one first. Change them together with the "/" disk of the
// settings.
constexpr const char* kStartupDisk = R"~(   Device Identifier:         disk3s1s1
   Device Node:               /dev/disk3s1s1
   Whole:                     No
   Part of Whole:             disk3

   Volume Name:               Macintosh HD
   Mounted:                   Yes
   Mount Point:               /

   File System Personality:   APFS
   Type (Bundle):             apfs
   Name (User Visible):       APFS

   Media Type:                Generic
   Protocol:                  Apple Fabric
   SMART Status:              Verified

   Disk Size:                 494.4 GB (494384795648 Bytes) (exactly 965595304 512-Byte-Units)
   Device Block Size:         4096 Bytes

   Container Total Space:     494.4 GB (494384795648 Bytes) (exactly 965595304 512-Byte-Units)
   Container Free Space:      316.2 GB (316225032192 Bytes) (exactly 617627016 512-Byte-Units)

   Device Location:           Internal
   Removable Media:           Fixed

   Solid State:               Yes
   Hardware AES Support:      Yes
)~";

// The text starts with an empty line, and Wi-Fi is the second port, so taking the first address
// would give the bridge's. The Wi-Fi address is the one that `networksetup -getmacaddress` answers
// below, and `en0` is also the connected interface in `kConnections`. The VLAN heading at the end
// belongs to no port.
constexpr const char* kHardwarePorts = R"~(
Hardware Port: Thunderbolt Bridge
Device: bridge0
Ethernet Address: 36:8a:0c:11:22:33

Hardware Port: Wi-Fi
Device: en0
Ethernet Address: a4:83:e7:1b:2c:3d

VLAN Configurations
===================
)~";

// The indents are real tab characters and part of the output, so an editor must not turn them into
// blanks. Two services are disabled and one is listed as enabled, which means that being in the
// list does not make a service disabled. A second, empty block follows the first.
constexpr const char* kDisabledServices = R"~(disabled services = {
	"com.apple.CSCSupportd" => disabled
	"com.apple.ftpd" => disabled
	"com.apple.mdmclient.daemon.runatboot" => enabled
}
login item associations = {
}
)~";

// Two entries that only look like redirects: one commented out, one a comment after localhost.
constexpr const char* kHosts = R"~(##
# Host Database
##
127.0.0.1	localhost # not mdmenrollment.apple.com
255.255.255.255	broadcasthost
::1             localhost
# 0.0.0.0 deviceenrollment.apple.com
)~";

// The second JSON read. `en0` and `awdl0` both say connected, but just `en0` has a network; its
// signal of -52 dBm over noise of -94 dBm leaves 42 dB. The Thunderbolt ports come out of order,
// as receptacles 2, 1 and 3. The dock is an item of receptacle 1, while receptacle 3 says
// connected with no item below it. On USB the keyboard sits inside a hub, two levels below its
// bus, and the second bus has no items. Battery figures repeat those of `kBattery`.
constexpr const char* kConnections = R"~({
  "SPAirPortDataType" : [
    {
      "spairport_airport_interfaces" : [
        {
          "_name" : "en0",
          "spairport_current_network_information" : {
            "_name" : "HomeNet",
            "spairport_network_channel" : "149 (5GHz, 80MHz)",
            "spairport_network_country_code" : "VN",
            "spairport_network_mcs" : 9,
            "spairport_network_phymode" : "802.11ax",
            "spairport_network_rate" : 1200,
            "spairport_network_type" : "spairport_network_type_station",
            "spairport_security_mode" : "spairport_security_mode_wpa3_transition",
            "spairport_signal_noise" : "-52 dBm / -94 dBm"
          },
          "spairport_status_information" : "spairport_status_connected",
          "spairport_supported_phymodes" : "802.11 a/b/g/n/ac/ax",
          "spairport_wireless_card_type" : "Wi-Fi (0x14E4, 0x4388)"
        },
        {
          "_name" : "awdl0",
          "spairport_status_information" : "spairport_status_connected"
        }
      ],
      "spairport_software_information" : {
        "spairport_corewlan_version" : "16.0 (1657)"
      }
    }
  ],
  "SPBluetoothDataType" : [
    {
      "controller_properties" : {
        "controller_address" : "F0:18:98:AA:BB:CC",
        "controller_chipset" : "BCM_4388",
        "controller_discoverable" : "attrib_off",
        "controller_state" : "attrib_on",
        "controller_transport" : "PCIe"
      },
      "device_connected" : [
        {
          "AirPods Pro" : {
            "device_address" : "AC:90:85:01:02:03",
            "device_minorType" : "Headphones"
          }
        }
      ],
      "device_not_connected" : [
        {
          "Magic Keyboard" : {
            "device_address" : "11:22:33:44:55:66"
          }
        },
        {
          "Magic Mouse" : {
            "device_address" : "11:22:33:44:55:77"
          }
        }
      ]
    }
  ],
  "SPPowerDataType" : [
    {
      "_name" : "spbattery_information",
      "sppower_battery_charge_info" : {
        "sppower_battery_at_warn_level" : "FALSE",
        "sppower_battery_fully_charged" : "FALSE",
        "sppower_battery_is_charging" : "FALSE",
        "sppower_battery_state_of_charge" : 87
      },
      "sppower_battery_health_info" : {
        "sppower_battery_cycle_count" : 41,
        "sppower_battery_health" : "Good",
        "sppower_battery_health_maximum_capacity" : "97%"
      }
    },
    {
      "_name" : "sppower_information"
    },
    {
      "_name" : "sppower_ac_charger_information",
      "sppower_battery_charger_connected" : "FALSE",
      "sppower_battery_is_charging" : "FALSE"
    }
  ],
  "SPThunderboltDataType" : [
    {
      "_name" : "thunderboltusb4_bus_1",
      "device_name_key" : "MacBook Pro",
      "receptacle_1_tag" : {
        "receptacle_id_key" : "2",
        "receptacle_status_key" : "receptacle_no_devices_connected"
      },
      "vendor_name_key" : "Apple Inc."
    },
    {
      "_name" : "thunderboltusb4_bus_0",
      "_items" : [
        {
          "_name" : "CalDigit TS4",
          "device_name_key" : "TS4",
          "vendor_name_key" : "CalDigit, Inc."
        }
      ],
      "device_name_key" : "MacBook Pro",
      "receptacle_1_tag" : {
        "current_speed_key" : "Up to 40 Gb/s",
        "receptacle_id_key" : "1",
        "receptacle_status_key" : "receptacle_connected"
      },
      "vendor_name_key" : "Apple Inc."
    },
    {
      "_name" : "thunderboltusb4_bus_2",
      "device_name_key" : "MacBook Pro",
      "receptacle_1_tag" : {
        "current_speed_key" : "Up to 40 Gb/s",
        "receptacle_id_key" : "3",
        "receptacle_status_key" : "receptacle_connected"
      },
      "vendor_name_key" : "Apple Inc."
    }
  ],
  "SPUSBDataType" : [
    {
      "_items" : [
        {
          "_items" : [
            {
              "_name" : "Magic Keyboard with Touch ID",
              "manufacturer" : "Apple Inc."
            }
          ],
          "_name" : "USB3.1 Hub",
          "manufacturer" : "VIA Labs, Inc."
        }
      ],
      "_name" : "USB31Bus",
      "host_controller" : "AppleT8112USBXHCI"
    },
    {
      "_name" : "USB31Bus",
      "host_controller" : "AppleT8112USBXHCI"
    }
  ]
})~";

// Each update takes two lines, a label after "* " and a tab-indented line of fields that ends in a
// comma. Just the system update has "Action: restart"; the other has no action field at all. Sizes
// are in KiB: 1602540KiB is 1641000960 bytes. The label holds blanks and a build number, so the
// version is to be had from its own field.
constexpr const char* kSoftwareUpdate = R"~(Software Update Tool

Finding available software
Software Update found the following new or updated software:
* Label: macOS Sonoma 14.6-23G80
	Title: macOS Sonoma 14.6, Version: 14.6, Size: 1602540KiB, Recommended: YES, Action: restart,
* Label: Safari17.6SonomaAuto-17.6
	Title: Safari, Version: 17.6, Size: 158012KiB, Recommended: YES,
)~";

// Four outdated packages, two formulae and two casks. The casks have no "pinned" keys, so a reader
// cannot count on them, and the installed versions are a list even when there is one.
constexpr const char* kBrewOutdated = R"~({
  "formulae" : [
    {
      "name" : "git",
      "installed_versions" : [
        "2.45.1"
      ],
      "current_version" : "2.45.2",
      "pinned" : false,
      "pinned_version" : null
    },
    {
      "name" : "node",
      "installed_versions" : [
        "22.2.0"
      ],
      "current_version" : "22.3.0",
      "pinned" : false,
      "pinned_version" : null
    }
  ],
  "casks" : [
    {
      "name" : "firefox",
      "installed_versions" : [
        "126.0.1"
      ],
      "current_version" : "127.0"
    },
    {
      "name" : "visual-studio-code",
      "installed_versions" : [
        "1.89.1"
      ],
      "current_version" : "1.90.1"
    }
  ]
})~";

// One app per line: number, name, then the installed and the available version in parentheses.
constexpr const char* kMasOutdated = R"~(497799835 Xcode (15.3 -> 15.4)
409183694 Keynote (13.2 -> 14.0)
)~";

}  // namespace

// Every answer is tied to its exact argument list, so a changed command line in the inspection
// code needs the same change here. The text and JSON forms of one report are separate cases:
// "SPPowerDataType" alone gets `kPower`, while the long list with "-json" gets `kConnections`.
// `socketfilterfw`, `brew` and `mas` are reached through the tool paths that the constructor put
// into the settings.
void FixtureMac::install_apple_silicon() {
  install_profiler_json(kSheet, kConnections);
  tools_.answer("system_profiler", {"SPHardwareDataType"}, kHardware)
      .answer("system_profiler", {"SPBluetoothDataType"}, kBluetooth)
      .answer("system_profiler", {"SPMemoryDataType", "-json"}, kMemory)
      .answer("system_profiler", {"SPPowerDataType"}, kPower)
      .answer("networksetup", {"-getmacaddress", "Wi-Fi"},
              "Ethernet Address: a4:83:e7:1b:2c:3d (Device: en0)\n")
      .answer("networksetup", {"-listallhardwareports"}, kHardwarePorts)
      .answer("diskutil", {"info", "/"}, kStartupDisk)
      .answer("uname", {"-m"}, "arm64\n")
      .answer("ioreg", {"-rd1", "-c", "AppleARMIODevice", "-n", "pmgr"}, kPowerManager)
      .answer("ioreg", {"-rd1", "-c", "IOPlatformExpertDevice"}, kPlatformExpert)
      .answer("ioreg", {"-r", "-d", "1", "-k", "product-name"}, kProductName)
      .answer("ioreg", {"-rn", "AppleSmartBattery", "-l"}, kBattery)
      .answer("sysctl", {"-n", "machdep.cpu.brand_string"}, "Apple M2 Pro\n")
      // This chip reports no level-3 cache: sysctl fails on the name.
      .silent("sysctl", {"-n", "hw.l3cachesize"}, 1)
      .answer("profiles", {"status", "-type", "enrollment"},
              "Enrolled via DEP: No\nMDM enrollment: No\n")
      .answer("launchctl", {"print-disabled", "system"}, kDisabledServices)
      .answer("csrutil", {"status"}, "System Integrity Protection status: enabled.\n")
      .answer("spctl", {"--status"}, "assessments enabled\n")
      .answer("fdesetup", {"status"}, "FileVault is On.\n")
      .answer("socketfilterfw", {"--getglobalstate"}, "Firewall is enabled. (State = 1)\n")
      .answer("defaults",
              {"read", "/Library/Preferences/com.apple.SoftwareUpdate", "CriticalUpdateInstall"},
              "1\n")
      .answer("softwareupdate", {"-l"}, kSoftwareUpdate)
      .answer("brew", {"outdated", "--json=v2"}, kBrewOutdated)
      .answer("mas", {"outdated"}, kMasOutdated);
  // Level 0 is the performance cores and level 1 the efficiency cores: 6 + 4 = 10. Cache sizes are
  // in bytes, so 131072 is 128 KiB, 196608 is 192 KiB, 16777216 is 16 MiB and 4194304 is 4 MiB.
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
  // One case per name: a run that asks for two names at once matches none of them and fails.
  for (const auto& [name, value] : sysctl) tools_.answer("sysctl", {"-n", name}, value);

  // The settings lead "/etc/hosts" to this very path below the temporary folder, so the two must
  // stay in step.
  dir_.write("root/etc/hosts", kHosts);
  // The folder exists but holds no file, which goes with the "No" answers of `profiles` above.
  std::filesystem::create_directories(root() / "var/db/ConfigurationProfiles/Settings");
  // Left empty: the software update preference is answered by the fake `defaults`, not read from a
  // file.
  std::filesystem::create_directories(root() / "Library/Preferences");

  // The sizes are KiB as text: 13312 is 13 MiB and 12582912 is 12 GiB. The dates lie before the
  // fixed clock, which stands at 2024-06-10 06:13:20 UTC. One has another time zone: 14:15:16
  // +0700 is 07:15:16 UTC. "(null)" is what `mdls` prints for an app without a last-used date.
  // Some paths hold blanks or lie in a subfolder, one of them in the home folder, and one version
  // carries a build number in parentheses. The closing `true` adds a store receipt.
  install_apps({
      {"/Applications/Safari.app", "com.apple.Safari", "17.5", "13312",
       "2024-06-09 18:30:00 +0000"},
      {"/Applications/Xcode.app", "com.apple.dt.Xcode", "15.4", "12582912",
       "2024-05-01 10:20:30 +0000", true},
      {"/Applications/Magnet.app", "com.crowdcafe.windowmagnet", "2.14.0", "13680", "(null)", true},
      {"/Applications/Utilities/Blackmagic Disk Speed Test.app",
       "com.blackmagic-design.DiskSpeedTest", "3.4.2", "54000", "2023-12-24 08:00:00 +0000", true},
      {"/Applications/Pralix.app", "com.pralix.app", "0.3.3", "20480", "2024-06-10 05:00:00 +0000"},
      {"/Applications/zoom.us.app", "us.zoom.xos", "6.0.11 (35001)", "500000",
       "2024-03-02 14:15:16 +0700"},
      {"/Users/pralix/Applications/Chrome Apps.localized/YouTube.app",
       "com.google.Chrome.app.agimnkijcaahngcdmfeangaknmldooml", "1.0", "1024", "(null)"},
  });
  // The user's own agents, in the home folder that the settings give.
  install_launch_items("/Users/pralix/Library/LaunchAgents",
                       {"com.spotify.webhelper.plist", "com.google.keystone.agent.plist"});
  // One file name is also among the user's agents above, so the three folders hold six files but
  // five different names.
  install_launch_items("/Library/LaunchAgents",
                       {"com.google.keystone.agent.plist", "com.logi.optionsplus.plist"});
  // Daemons have a folder of their own; the updater's daemon here differs in name from its agent,
  // so it is an item of its own.
  install_launch_items("/Library/LaunchDaemons",
                       {"com.google.keystone.daemon.plist", "com.docker.vmnetd.plist"});
}

}  // namespace pralix::testing
