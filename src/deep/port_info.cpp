/*
 * Flattens the Thunderbolt and USB trees of a profiler document into a single list of ports.
 * parse_ports goes through the two bus lists in turn, and collect_item_names walks the tree below
 * each bus. A list that is missing or not an array adds no ports, so one half can fail without
 * losing the other.
 */
#include "deep/port_info.h"

#include <algorithm>

#include "device/tool_json.h"
#include "util/strings.h"

namespace pralix {

using nlohmann::json;

namespace {

std::vector<std::string> item_names(const json& value) {
  std::vector<std::string> names;
  collect_item_names(value, names);
  return names;
}

std::optional<std::string> thunderbolt_speed(const json& bus) {
  const json* receptacle = json_member(bus, "receptacle_1_tag");
  if (!receptacle) return std::nullopt;
  const auto speed = json_text_member(*receptacle, "current_speed_key");
  if (!speed) return std::nullopt;
  return replace_all(*speed, "Up to ", "");
}

}  // namespace

void write(JsonWriter& w, const PortInfo& p) {
  w.begin_object();
  w.field("name", p.name).field("speed", p.speed).field("devices", p.devices);
  w.end_object();
}

// An item without a name adds nothing itself, but its children are still visited. The recursion
// ends at items without an "_items" array.
void collect_item_names(const json& value, std::vector<std::string>& names) {
  const json* items = json_member(value, "_items");
  if (!items || !items->is_array()) return;
  for (const json& item : *items) {
    if (const auto name = json_text_member(item, "_name")) names.push_back(*name);
    collect_item_names(item, names);
  }
}

std::vector<PortInfo> parse_ports(const json& document) {
  std::vector<PortInfo> ports;
  if (const json* buses = json_member(document, "SPThunderboltDataType");
      buses && buses->is_array()) {
    std::vector<const json*> sorted;
    for (const json& bus : *buses) sorted.push_back(&bus);
    // Buses without a name sort as empty text, ahead of the named ones. Stability keeps buses with
    // equal names in the tool's order.
    std::ranges::stable_sort(
        sorted, {}, [](const json* bus) { return json_text_member(*bus, "_name").value_or(""); });
    for (const json* bus : sorted) {
      ports.push_back({.name = "Thunderbolt / USB4",
                       .speed = thunderbolt_speed(*bus),
                       .devices = item_names(*bus)});
    }
  }
  if (const json* buses = json_member(document, "SPUSBDataType"); buses && buses->is_array()) {
    for (const json& bus : *buses) {
      // An empty USB bus is dropped here, whereas a Thunderbolt port above is listed even with
      // nothing attached.
      if (auto devices = item_names(bus); !devices.empty()) {
        ports.push_back({.name = "USB", .devices = std::move(devices)});
      }
    }
  }
  return ports;
}

}  // namespace pralix
