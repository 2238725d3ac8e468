#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "util/json_writer.h"

namespace pralix {

// A Thunderbolt port or a USB bus and everything attached below it.
struct PortInfo {
  std::string name;                  // "Thunderbolt / USB4" or "USB"
  std::optional<std::string> speed;  // a Thunderbolt port's link speed; never set for USB
  std::vector<std::string> devices;
};

void write(JsonWriter& w, const PortInfo& p);

// The Thunderbolt ports sorted by name, then the USB buses that have devices, in the tool's
// order.
std::vector<PortInfo> parse_ports(const nlohmann::json& document);

// Appends the "_name" of every item nested under `value`'s "_items", depth first, each item
// before its own children; `value`'s own name is not included.
void collect_item_names(const nlohmann::json& value, std::vector<std::string>& names);

}  // namespace pralix
