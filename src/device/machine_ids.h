#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/inspect_env.h"

namespace pralix {

// The identifiers of a device. Every text is empty when it was not read, never absent. Phone
// records carry the same object, with their IMEIs.
struct DeviceIds {
  std::string serial;  // unmasked: the inventory keys its entries on it
  std::vector<std::string> imei;
  std::string wifi_mac;  // six colon-separated hex pairs, upper case
  std::string bt_mac;
  std::string model_number;
};

// The record as a generic JSON object, so its keys come out in ascending order.
nlohmann::json device_ids_to_value(const DeviceIds& ids);

struct ModelAndSerial {
  std::string model;                  // "Mac" when the report names no model
  std::optional<std::string> serial;  // unmasked; absent without a serial line, "" when it is empty
};

// From the text of `system_profiler SPHardwareDataType`: the model name followed by the model
// identifier in round brackets (the name alone without an identifier), and the system serial.
ModelAndSerial parse_model_and_serial(std::string_view hardware_report);
// One run of `system_profiler SPHardwareDataType`.
ModelAndSerial mac_model_and_serial(const InspectEnv& env);

// A hardware address in colon form: exactly six pieces of two hex digits each.
bool is_mac_address(std::string_view text);

// The "Model Number:" line of the hardware report, or "".
std::string parse_model_number(std::string_view hardware_report);
// The first word of `networksetup -getmacaddress Wi-Fi` that is an address, in upper case.
std::string parse_wifi_mac(std::string_view networksetup_output);
// The first "Address:" line of `system_profiler SPBluetoothDataType` (the controller's own),
// in upper case when it is an address; "" otherwise, whatever later lines hold.
std::string parse_bt_mac(std::string_view bluetooth_report);

// This Mac's ids, from four tool runs; `imei` empty.
DeviceIds read_this_ids(const InspectEnv& env);

}  // namespace pralix
