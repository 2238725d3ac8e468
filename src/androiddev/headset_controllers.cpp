/*
 * Reads the controllers paired with a headset from the lines its service prints.
 * headset_controllers_from parses line by line, skips lines that give no controller, then sorts by
 * side and removes neighbouring repeats. Sorting has to come first, since the removal compares
 * neighbours only.
 */
#include "androiddev/headset_controllers.h"

#include <algorithm>

#include "androiddev/android_text.h"
#include "util/json_writer.h"
#include "util/numbers.h"
#include "util/plausible.h"
#include "util/strings.h"

namespace pralix {

std::optional<HeadsetController> headset_controller_from(std::string_view line) {
  const auto type = key_value_field(line, "Type");
  if (!type) return std::nullopt;
  HeadsetController controller{.side = lower_case(*type)};
  // The side was lower-cased above, so "Left" passes. Only a missing or different type rejects the
  // line; other missing fields leave the controller in the list.
  if (controller.side != "left" && controller.side != "right") return std::nullopt;
  controller.serial = key_value_field(line, "Serial Number").value_or("");
  if (const auto battery = key_value_field(line, "Battery")) {
    std::string_view pct = *battery;
    while (pct.ends_with('%')) pct.remove_suffix(1);
    // The percent signs go before the trim, so "80 %" is parsed as "80".
    controller.battery_pct = plausible_charge(parse_f32(trim(pct)));
  }
  controller.firmware = key_value_field(line, "Firmware").value_or("");
  // The test is on the start of the text, so "DISCONNECTED" does not count as connected, nor does
  // a missing field.
  controller.connected =
      key_value_field(line, "ExternalStatus").value_or("").starts_with("CONNECTED");
  return controller;
}

void sort_controllers(std::vector<HeadsetController>& controllers) {
  // Text order already puts "left" before "right".
  std::stable_sort(
      controllers.begin(), controllers.end(),
      [](const HeadsetController& a, const HeadsetController& b) { return a.side < b.side; });
}

std::vector<HeadsetController> headset_controllers_from(std::string_view paired_lines) {
  std::vector<HeadsetController> controllers;
  for (const std::string_view line : split_lines(paired_lines)) {
    if (auto controller = headset_controller_from(line)) controllers.push_back(*controller);
  }
  sort_controllers(controllers);
  // Only a repeat of the same controller goes: two without serials are still two.
  const auto repeats = std::unique(controllers.begin(), controllers.end(),
                                   [](const HeadsetController& a, const HeadsetController& b) {
                                     return a.side == b.side && a.serial == b.serial;
                                   });
  // std::unique only moves the kept entries forward, the first of each run with its own battery
  // and firmware; the leftover tail must be cut off here.
  controllers.erase(repeats, controllers.end());
  return controllers;
}

nlohmann::json headset_controller_to_value(const HeadsetController& controller) {
  // Each inner pair starts with a text, so the JSON library builds an object and not an array.
  return {{"side", controller.side},
          {"serial", controller.serial},
          {"battery_pct", value_or_null(controller.battery_pct)},
          {"firmware", controller.firmware},
          {"connected", controller.connected}};
}

}  // namespace pralix
