#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json_writer.h"

namespace pralix {

struct BluetoothInfo {
  bool on = false;
  std::optional<std::string> chipset;
  std::vector<std::string> connected;  // names of the devices connected now
  std::uint64_t paired = 0;            // connected and not connected devices
};

void write(JsonWriter& w, const BluetoothInfo& b);

// From the first element of the "SPBluetoothDataType" list; nothing when the list is missing or
// empty.
std::optional<BluetoothInfo> parse_bluetooth(const nlohmann::json& document);

// The device names of the list under `member`: the first member name of each element that is an
// object with members (the profiler lists each device as an object named after it).
std::vector<std::string> json_array_entry_names(const nlohmann::json& value,
                                                std::string_view member);

}  // namespace pralix
