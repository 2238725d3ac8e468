/*
 * Checks that a Mac's model, serial number and network addresses are read out of tool reports, and
 * that commands return them as JSON. The parsers are tried on literal text first; the last test
 * then calls whole commands through a command table, with scripted tools giving the reports. The
 * address and model number parsers turn a missing line into an empty string, while the serial
 * number keeps a missing line and a blank one apart.
 */
#include "device/machine_ids.h"

#include <gtest/gtest.h>

#include "lib/app_commands.h"
#include "support/dispatch_call.h"
#include "support/fake_tools.h"

namespace pralix {
namespace {

// Six pairs of hex digits joined by colons pass, in capitals or small letters. The row with dashes
// and the one ending in G both have the right 17 characters, so length alone cannot decide, and
// the row with a leading blank shows that nothing is trimmed.
TEST(MachineIds, IsMacAddress) {
  struct Case {
    const char* text;
    bool is;
  };
  const Case cases[] = {
      {"A4:83:E7:1B:2C:3D", true},   {"a4:83:e7:1b:2c:3d", true},
      {"A4:83:E7:1B:2C:3D:", false}, {"A4:83:E7:1B:2C", false},
      {"A4:83:E7:1B:2C:3", false},   {"A4-83-E7-1B-2C-3D", false},
      {"A4:83:E7:1B:2C:3G", false},  {" A4:83:E7:1B:2C:3D", false},
      {"A4:83:E7:1B::2C", false},    {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_mac_address(c.text), c.is) << c.text;
}

// A blank identifier is dropped together with its parentheses, and "Mac" stands in for a missing
// name, so even an empty report gives a model.
TEST(MachineIds, ModelAndSerial) {
  struct Case {
    const char* report;
    const char* model;
    std::optional<std::string> serial;
  };
  const Case cases[] = {
      {"Hardware:\n\n    Hardware Overview:\n\n      Model Name: MacBook Pro\n"
       "      Model Identifier: Mac14,9\n      Serial Number (system): C02ZX1YQMD6T\n",
       "MacBook Pro (Mac14,9)", "C02ZX1YQMD6T"},
      {"      Model Name: Mac mini\n      Model Identifier:\n      Serial Number (system):\n",
       "Mac mini", ""},
      {"      Model Identifier: Mac14,3\n", "Mac (Mac14,3)", std::nullopt},
      {"", "Mac", std::nullopt},
  };
  for (const auto& c : cases) {
    const ModelAndSerial m = parse_model_and_serial(c.report);
    EXPECT_EQ(m.model, c.model) << c.report;
    EXPECT_EQ(m.serial, c.serial) << c.report;
  }
}

TEST(MachineIds, AddressesAndModelNumber) {
  EXPECT_EQ(parse_wifi_mac("Ethernet Address: a4:83:e7:1b:2c:3d\n"), "A4:83:E7:1B:2C:3D");
  EXPECT_EQ(parse_wifi_mac("Wi-Fi is not a hardware port on this computer.\n"), "");
  EXPECT_EQ(parse_wifi_mac(""), "");

  // A connected device has an Address line of the same form, and it must not be reported as this
  // Mac's own address.
  const char* bluetooth_reports[][2] = {
      {"Bluetooth Controller:\n          Address: f0:18:98:aa:bb:cc\n"
       "      Connected:\n          Address: 11:22:33:44:55:66\n",
       "F0:18:98:AA:BB:CC"},
      // Only the controller's own (first) line decides.
      {"          Address: NULL\n          Address: 11:22:33:44:55:66\n", ""},
      {"          State: On\n", ""},
  };
  for (const auto& [report, address] : bluetooth_reports) {
    EXPECT_EQ(parse_bt_mac(report), address) << report;
  }

  EXPECT_EQ(parse_model_number("      Model Number: MPHE3LL/A\n      Model Number: second\n"),
            "MPHE3LL/A");
  EXPECT_EQ(parse_model_number("      Model Name: MacBook Pro\n"), "");
}

// The JSON is compared as one string, so order matters: bt_mac is the fourth field set here but
// comes out first.
TEST(MachineIds, ValueKeysComeOutInAscendingOrder) {
  EXPECT_EQ(to_json(device_ids_to_value({.serial = "S",
                                         .imei = {"1", "2"},
                                         .wifi_mac = "W",
                                         .bt_mac = "B",
                                         .model_number = "M"})),
            R"({"bt_mac":"B","imei":["1","2"],"model_number":"M","serial":"S","wifi_mac":"W"})");
}

TEST(MachineIds, ThisIdsOnAMacWithoutWifi) {
  testing::FakeTools tools;
  // The Wi-Fi query exits with 1 and prints a sentence in place of an address. That must leave
  // wifi_mac empty without spoiling the other values.
  tools
      .answer("system_profiler", {"SPHardwareDataType"},
              "      Model Name: Mac mini\n      Serial Number (system): H2WXK0ABQ6NV\n"
              "      Model Number: MMFJ3LL/A\n")
      .answer("networksetup", {"-getmacaddress", "Wi-Fi"},
              "Wi-Fi is not a hardware port on this computer.\n", 1)
      .answer("system_profiler", {"SPBluetoothDataType"}, "  Address: 3c:22:fb:01:02:03\n");
  AppState state;
  const CommandTable table = build_command_table(state);
  EXPECT_EQ(testing::call_command(table, "this_ids"),
            R"({"bt_mac":"3C:22:FB:01:02:03","imei":[],"model_number":"MMFJ3LL/A",)"
            R"("serial":"H2WXK0ABQ6NV","wifi_mac":""})");
  EXPECT_EQ(testing::call_command(table, "full_serial"), R"("H2WXK0ABQ6NV")");
  // The hardware report is fetched twice for this_ids and once more for full_serial, so no result
  // is kept between the calls. Adding a cache or reordering the queries changes this list.
  EXPECT_EQ(tools.runs(), (std::vector<std::string>{
                              "system_profiler SPHardwareDataType",
                              "system_profiler SPHardwareDataType",
                              "networksetup -getmacaddress Wi-Fi",
                              "system_profiler SPBluetoothDataType",
                              "system_profiler SPHardwareDataType",
                          }));
}

}  // namespace
}  // namespace pralix
