/*
 * Feeds hand-written system_profiler documents to the Bluetooth and port parsers and compares the
 * JSON of what they return. The samples mix well-formed entries with wrong types and absent names,
 * because the parsers must skip or blank such parts and keep the rest.
 */
#include <gtest/gtest.h>

#include "deep/bluetooth_info.h"
#include "deep/port_info.h"

namespace pralix {
namespace {

using nlohmann::json;

TEST(BluetoothInfo, ControllerAndDevices) {
  struct Case {
    const char* what;
    const char* bluetooth;
    const char* info;
  };
  // Only the first list element is read, so the second controller's off state changes nothing.
  // paired adds both device lists, 2 + 3 = 5. The JSON library sorts object members by key, which
  // makes Alpha the first member although Zed is written first. A first element of the wrong type
  // still gives an object with defaults, while an empty list gives null.
  const Case cases[] = {
      {"two connected and three known",
       R"([{"controller_properties": {"controller_state": "attrib_on",
                                      "controller_chipset": "BCM_4387"},
            "device_connected": [{"AirPods": {"a": 1}}, {"Keyboard": {}}],
            "device_not_connected": [{"Mouse": {}}, {"Pad": {}}, {"Pen": {}}]},
           {"controller_properties": {"controller_state": "attrib_off"}}])",
       R"({"on":true,"chipset":"BCM_4387","connected":["AirPods","Keyboard"],"paired":5})"},
      {"entries that are no objects are neither listed nor counted; the first member names it",
       R"([{"controller_properties": {"controller_state": "attrib_off", "controller_chipset": 4},
            "device_connected": ["Watch", {}, {"Zed": {}, "Alpha": {}}],
            "device_not_connected": {"Mouse": {}}}])",
       R"({"on":false,"chipset":null,"connected":["Alpha"],"paired":1})"},
      {"a first element that is no object", R"(["on"])",
       R"({"on":false,"chipset":null,"connected":[],"paired":0})"},
      {"an empty list", R"([])", "null"},
  };
  for (const auto& c : cases) {
    const json document = {{"SPBluetoothDataType", json::parse(c.bluetooth)}};
    EXPECT_EQ(to_json(parse_bluetooth(document)), c.info) << c.what;
  }
  // A document without the Bluetooth key is treated like an empty list.
  EXPECT_EQ(to_json(parse_bluetooth(json::object())), "null");
}

TEST(PortInfo, ThunderboltSortedThenUsbBusesWithDevices) {
  // The buses are given out of order and thunderbolt_bus_1 has to end up last. One speed is a
  // number, which must become null.
  const json document = json::parse(R"({
    "SPThunderboltDataType": [
      {"_name": "thunderbolt_bus_1",
       "receptacle_1_tag": {"current_speed_key": "Up to 40 Gb/s"},
       "_items": [{"_name": "Dock", "_items": [{"_name": "Disk"}]}]},
      {"_name": "thunderbolt_bus_0"},
      {"receptacle_1_tag": {"current_speed_key": 40}},
      {"_name": "thunderbolt_bus_0", "receptacle_1_tag": {"current_speed_key": "20 Gb/s"}}
    ],
    "SPUSBDataType": [
      {"_name": "USB31Bus"},
      {"_name": "USB30Bus", "_items": [
        {"_name": "Hub", "_items": [{"_name": "Keyboard"}, {"vendor": "no name",
          "_items": [{"_name": "Deep"}]}]},
        {"_name": "Stick"}]},
      {"_name": "USB20Bus", "_items": []}
    ]
  })");
  // Every Thunderbolt bus is listed, even without devices, and "Up to " is cut from the speed. USB
  // buses appear only with devices, so one of three remains. Devices are collected depth first:
  // the nameless one adds no entry, but Deep below it is still found.
  EXPECT_EQ(to_json(parse_ports(document)),
            R"([{"name":"Thunderbolt / USB4","speed":null,"devices":[]},)"
            R"({"name":"Thunderbolt / USB4","speed":null,"devices":[]},)"
            R"({"name":"Thunderbolt / USB4","speed":"20 Gb/s","devices":[]},)"
            R"({"name":"Thunderbolt / USB4","speed":"40 Gb/s","devices":["Dock","Disk"]},)"
            R"({"name":"USB","speed":null,"devices":["Hub","Keyboard","Deep","Stick"]}])");
  EXPECT_EQ(to_json(parse_ports(nullptr)), "[]");
}

}  // namespace
}  // namespace pralix
