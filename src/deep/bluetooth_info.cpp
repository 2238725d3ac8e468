/*
 * Reads the Bluetooth part of the system profiler's JSON into a record and writes that record out.
 * Missing parts leave their fields at the defaults instead of failing the whole reading.
 */
#include "deep/bluetooth_info.h"

#include "device/tool_json.h"

namespace pralix {

using nlohmann::json;

void write(JsonWriter& w, const BluetoothInfo& b) {
  w.begin_object();
  w.field("on", b.on)
      .field("chipset", b.chipset)
      .field("connected", b.connected)
      .field("paired", b.paired);
  w.end_object();
}

std::vector<std::string> json_array_entry_names(const json& value, std::string_view member) {
  std::vector<std::string> names;
  const json* list = json_member(value, member);
  if (!list || !list->is_array()) return names;
  for (const json& entry : *list) {
    // Members are held in ascending order of their names, so the first is the smallest.
    if (entry.is_object() && !entry.empty()) names.push_back(entry.begin().key());
  }
  return names;
}

std::optional<BluetoothInfo> parse_bluetooth(const json& document) {
  const json* list = json_member(document, "SPBluetoothDataType");
  if (!list || !list->is_array() || list->empty()) return std::nullopt;
  const json& first = list->front();
  BluetoothInfo bluetooth;
  // Without controller properties the record is still returned, switched off and with no chipset,
  // and the device lists are read all the same.
  if (const json* controller = json_member(first, "controller_properties");
      controller && controller->is_object()) {
    // Any state but this exact text reads as off.
    bluetooth.on = json_text_member(*controller, "controller_state") == "attrib_on";
    bluetooth.chipset = json_text_member(*controller, "controller_chipset");
  }
  bluetooth.connected = json_array_entry_names(first, "device_connected");
  // Two connected and three other devices give 5; a list that is missing adds 0.
  bluetooth.paired =
      bluetooth.connected.size() + json_array_entry_names(first, "device_not_connected").size();
  return bluetooth;
}

}  // namespace pralix
