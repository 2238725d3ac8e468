// The tools and files of the Intel fixture Mac: a 16-inch MacBook Pro of 2019 (MacBookPro16,1)
// with a Core i9, two graphics processors and a failing SSD, charging, locked to an account, its
// protections off, its enrolment hosts redirected, and offline for system updates.

#include "support/fixture_mac.h"

namespace pralix::testing {
namespace {

// Text form of the hardware report. The same machine appears again in kSheet, so model, speed,
// memory, firmware and serial number have to change in both places. The processor count differs on
// purpose of format: this text gives 1 processor and 8 cores, while the JSON has number_processors
// 8 and packages 1. The speed is written with a decimal comma in both.
constexpr const char* kHardware = R"~(Hardware:

    Hardware Overview:

      Model Name: MacBook Pro
      Model Identifier: MacBookPro16,1
      Processor Name: 8-Core Intel Core i9
      Processor Speed: 2,3 GHz
      Number of Processors: 1
      Total Number of Cores: 8
      Memory: 32 GB
      System Firmware Version: 2022.100.22.0.0 (iBridge: 21.16.5077.0.0,0)
      Serial Number (system): C02CG123MD6M
      Activation Lock Status: Enabled
)~";

// Older systems give the processor count as a number and the resolution under a key without
// the leading "_"; the external display hangs off the integrated GPU as a single object.
constexpr const char* kSheet = R"~({
  "SPAudioDataType" : [
    {
      "_items" : [
        {
          "_name" : "MacBook Pro Microphone",
          "coreaudio_device_input" : 1,
          "coreaudio_device_transport" : "coreaudio_device_type_builtin"
        },
        {
          "_name" : "MacBook Pro Speakers",
          "coreaudio_device_output" : 2,
          "coreaudio_device_transport" : "coreaudio_device_type_builtin"
        },
        {
          "_name" : "LG HDR 4K",
          "coreaudio_device_output" : 2,
          "coreaudio_device_transport" : "coreaudio_device_type_displayport"
        }
      ],
      "_name" : "coreaudio_device"
    }
  ],
  "SPCameraDataType" : [
    {
      "_name" : "FaceTime HD Camera (Built-in)",
      "spcamera_model-id" : "iSight"
    }
  ],
  "SPDisplaysDataType" : [
    {
      "_name" : "kHW_IntelUHDGraphics630Item",
      "spdisplays_ndrvs" : {
        "_name" : "LG HDR 4K",
        "spdisplays_resolution" : "2560 x 1440 @ 59.95Hz"
      },
      "spdisplays_vram_shared" : "1536 MB",
      "sppci_bus" : "spdisplays_builtin",
      "sppci_model" : "Intel UHD Graphics 630"
    },
    {
      "_name" : "kHW_AMDRadeonPro5500MItem",
      "spdisplays_ndrvs" : [
        {
          "_name" : "Color LCD",
          "spdisplays_main" : "spdisplays_yes",
          "spdisplays_resolution" : "1536 x 960 @ 60.00Hz"
        }
      ],
      "spdisplays_vram" : "4 GB",
      "sppci_bus" : "spdisplays_pcie_device",
      "sppci_model" : "AMD Radeon Pro 5500M"
    }
  ],
  "SPHardwareDataType" : [
    {
      "_name" : "hardware_overview",
      "boot_rom_version" : "2022.100.22.0.0 (iBridge: 21.16.5077.0.0,0)",
      "cpu_type" : "8-Core Intel Core i9",
      "current_processor_speed" : "2,3 GHz",
      "machine_model" : "MacBookPro16,1",
      "machine_name" : "MacBook Pro",
      "model_number" : "MVVK2LL/A",
      "number_processors" : 8,
      "packages" : 1,
      "physical_memory" : "32 GB",
      "serial_number" : "C02CG123MD6M"
    }
  ]
})~";

// The sizes agree with each other: 976490576 units of 512 bytes make 499963174912 bytes, shown
// rounded as 500.0 GB. The 4096-byte block size is a separate figure and does not enter that sum.
constexpr const char* kStartupDisk = R"~(   Device Identifier:         disk1s5s1
   Mount Point:               /

   Protocol:                  PCI-Express
   SMART Status:              Failing

   Disk Size:                 500.0 GB (499963174912 Bytes) (exactly 976490576 512-Byte-Units)
   Device Block Size:         4096 Bytes

   Solid State:               Yes
)~";

// The text starts with a line break, so the first line a parser meets is empty, and blank lines
// part the ports. Wi-Fi is en0 here and in kConnections; the two names must stay the same for the
// port and its network to be matched.
constexpr const char* kHardwarePorts = R"~(
Hardware Port: Wi-Fi
Device: en0
Ethernet Address: 3c:22:fb:01:02:03

Hardware Port: Bluetooth PAN
Device: en6
Ethernet Address: 3c:22:fb:01:02:04
)~";

// A value of true means the service is disabled. The enrolment service is therefore off, while the
// last entry is listed but not disabled, so finding a name in this list is not enough: its value
// has to be read too.
constexpr const char* kDisabledServices = R"~(disabled services = {
	"com.apple.ftpd" => true
	"com.apple.ManagedClient.enroll" => true
	"com.apple.mdmclient.daemon" => false
}
)~";

// Two enrolment hosts redirected, one with a comment after it, and a Latin-1 byte in a comment.
constexpr const char* kHosts =
    "##\n"
    "# Host Database (caf\xe9)\n"
    "##\n"
    "127.0.0.1\tlocalhost\n"
    "0.0.0.0 iprofiles.apple.com # keeps the enrolment screen away\n"
    "0.0.0.0\tDeviceEnrollment.Apple.com\n"
    "# 0.0.0.0 mdmenrollment.apple.com\n";

// Values of one kind come in different JSON types: the charge is the number 64, the charger's
// power the string "96", and yes or no the string "TRUE". Signal and noise share one string, and
// -67 over -90 leaves a margin of 23 dB. Bus 1 stands before bus 0, so position says nothing about
// the number, and the USB devices sit two levels below their bus.
constexpr const char* kConnections = R"~({
  "SPAirPortDataType" : [
    {
      "spairport_airport_interfaces" : [
        {
          "_name" : "en0",
          "spairport_current_network_information" : {
            "_name" : "Shop",
            "spairport_network_channel" : "6 (2GHz, 20MHz)",
            "spairport_network_phymode" : "802.11n",
            "spairport_network_rate" : 144,
            "spairport_signal_noise" : "-67 dBm / -90 dBm"
          },
          "spairport_status_information" : "spairport_status_connected",
          "spairport_supported_phymodes" : "802.11 a/b/g/n/ac"
        }
      ]
    }
  ],
  "SPBluetoothDataType" : [
    {
      "controller_properties" : {
        "controller_chipset" : "BCM_4364B3",
        "controller_state" : "attrib_on"
      },
      "device_not_connected" : [
        {
          "Magic Trackpad 2" : {
            "device_address" : "04:4B:ED:01:02:03"
          }
        }
      ]
    }
  ],
  "SPPowerDataType" : [
    {
      "_name" : "spbattery_information",
      "sppower_battery_charge_info" : {
        "sppower_battery_is_charging" : "TRUE",
        "sppower_battery_state_of_charge" : 64
      }
    },
    {
      "_name" : "sppower_ac_charger_information",
      "sppower_ac_charger_watts" : "96",
      "sppower_battery_charger_connected" : "TRUE",
      "sppower_battery_is_charging" : "TRUE"
    }
  ],
  "SPThunderboltDataType" : [
    {
      "_name" : "thunderbolt_bus_1",
      "receptacle_1_tag" : {
        "current_speed_key" : "Up to 40 Gb/s"
      }
    },
    {
      "_name" : "thunderbolt_bus_0",
      "receptacle_1_tag" : {
        "current_speed_key" : "Up to 40 Gb/s"
      }
    }
  ],
  "SPUSBDataType" : [
    {
      "_items" : [
        {
          "_items" : [
            {
              "_name" : "Touch Bar Backlight"
            },
            {
              "_name" : "Apple Internal Keyboard / Trackpad"
            }
          ],
          "_name" : "Apple T2 Bus"
        }
      ],
      "_name" : "USB30Bus"
    }
  ]
})~";

// Health follows from the first two figures: 7412 of 8790 is about 84 percent. The two voltages
// differ by 5, so a result shows which key was read. ExternalConnected has to agree with the
// connected charger in kConnections.
constexpr const char* kBattery = R"~(+-o AppleSmartBattery  <class AppleSmartBattery>
    {
      "AppleRawMaxCapacity" = 7412
      "DesignCapacity" = 8790
      "AppleRawBatteryVoltage" = 12650
      "Voltage" = 12645
      "ExternalConnected" = Yes
    }
)~";

// No system update is listed while the Mac is offline: the tool fails after its header.
constexpr const char* kSoftwareUpdate = "Software Update Tool\n\nFinding available software\n";

// Three formulae and an empty cask list, so the total is 3 + 0 = 3. The part after "@" belongs to
// the formula's name.
constexpr const char* kBrewOutdated =
    R"~({"formulae":[{"name":"openssl@3"},{"name":"python@3.12"},{"name":"wget"}],"casks":[]})~";

}  // namespace

// Registers the tools' answers first, then lays out files below the fixture's root. Several facts
// reach a reader by more than one way, such as the serial number, the port name and the charger,
// so a change to one answer usually needs the same change in its counterparts.
void FixtureMac::install_intel() {
  // Each argument is a complete JSON object, so the two texts cannot simply be joined end to end.
  // No data type occurs in both.
  install_profiler_json(kSheet, kConnections);
  // Each entry gives a tool, its arguments and its output; a changed command line in the reader
  // needs the same change here. The registry query succeeds with no output, which is a different
  // case from the update query, whose status is 1 although it prints a header. The processor's
  // brand string writes 2.30GHz with a point, unlike the comma in the hardware reports.
  tools_.answer("system_profiler", {"SPHardwareDataType"}, kHardware)
      .answer("networksetup", {"-listallhardwareports"}, kHardwarePorts)
      .answer("diskutil", {"info", "/"}, kStartupDisk)
      // Intel Macs have no marketing name in the registry.
      .silent("ioreg", {"-r", "-d", "1", "-k", "product-name"}, 0)
      .answer("ioreg", {"-rn", "AppleSmartBattery", "-l"}, kBattery)
      .answer("sysctl", {"-n", "machdep.cpu.brand_string"},
              "Intel(R) Core(TM) i9-9880H CPU @ 2.30GHz\n")
      .answer("profiles", {"status", "-type", "enrollment"},
              "Enrolled via DEP: No\nMDM enrollment: No\n")
      .answer("launchctl", {"print-disabled", "system"}, kDisabledServices)
      .answer("csrutil", {"status"}, "System Integrity Protection status: disabled.\n")
      .answer("spctl", {"--status"}, "assessments disabled\n")
      .answer("fdesetup", {"status"}, "FileVault is Off.\n")
      .answer("socketfilterfw", {"--getglobalstate"}, "Firewall is disabled. (State = 0)\n")
      .answer("defaults",
              {"read", "/Library/Preferences/com.apple.SoftwareUpdate", "CriticalUpdateInstall"},
              "0\n")
      .answer("softwareupdate", {"-l"}, kSoftwareUpdate, 1)
      .answer("brew", {"outdated", "--json=v2"}, kBrewOutdated);

  // Two redirections count, not three, because the last line is commented out. One active host is
  // in mixed case and follows a tab, the other follows a space. The lone byte 0xE9 makes the file
  // invalid as UTF-8. In the literal, the bracket ends that escape; a hexadecimal digit there
  // would become part of it.
  dir_.write("root/etc/hosts", kHosts);
  // An empty file, so its presence is the whole message. It stands beside a profiles answer that
  // says the Mac is not enrolled.
  dir_.write("root/var/db/ConfigurationProfiles/Settings/.cloudConfigRecordFound", "");
  // Makes the folder and its missing parents but writes no preference file; the update setting
  // comes from the defaults tool's answer above.
  std::filesystem::create_directories(root() / "Library/Preferences");

  // No Applications folder in the home folder, and no launch agent of the user.
  install_apps({
      {"/Applications/Microsoft Word.app", "com.microsoft.Word", "16.86", "2500000",
       "2024-06-07 09:00:00 +0000"},
      {"/Applications/Self Service.app", "com.jamfsoftware.selfservice.mac", "10.52.0", "150000",
       "2024-01-15 16:45:00 +0000"},
      {"/Applications/Safari.app", "com.apple.Safari", "17.6", "13000",
       "2024-06-09 07:30:00 +0000"},
  });
  // The agent goes into the system-wide folder, apart from the daemons, so the folder tells the
  // two kinds of item apart.
  install_launch_items("/Library/LaunchAgents", {"com.jamf.management.agent.plist"});
  // An updater's helper and a management daemon share this folder, so only their file names
  // distinguish them.
  install_launch_items("/Library/LaunchDaemons", {"com.microsoft.autoupdate.helper.plist",
                                                  "com.jamf.management.daemon.plist"});
}

}  // namespace pralix::testing
