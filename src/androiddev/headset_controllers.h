#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pralix {

// A controller paired with a headset.
struct HeadsetController {
  std::string side;    // "left" or "right"
  std::string serial;  // "" when not reported
  std::optional<float> battery_pct;
  std::string firmware;  // "" when not reported
  bool connected = false;
};

// The controller of one "Paired device:" line of the headset's remote service; none for a line
// that names no left or right controller.
std::optional<HeadsetController> headset_controller_from(std::string_view line);

// Orders controllers by side, left before right, keeping the order of each side's own.
void sort_controllers(std::vector<HeadsetController>& controllers);

// Every controller of the service's lines, sorted by side, a repeat of the controller just before
// it (the same side and serial, empty or not) left out.
std::vector<HeadsetController> headset_controllers_from(std::string_view paired_lines);

nlohmann::json headset_controller_to_value(const HeadsetController& controller);

}  // namespace pralix
