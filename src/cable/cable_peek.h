#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "androiddev/adb_server_watch.h"
#include "inspect/inspect_env.h"

namespace pralix {

// A device of the bridge's long list, named from its "model:" word alone.
struct CableAdbEntry {
  std::string serial;
  std::string name;  // "Android" when the list gives no model
  bool headset = false;
};

// The entries of `adb devices -l` after its header line, emulators left out, whatever state the
// bridge gives a device; at most 128. A device listed as "(no serial number)" has serial "".
std::vector<CableAdbEntry> parse_cable_adb(std::string_view long_list);

// The plugged devices as the page's notice reads them: every iOS device first, then every bridge
// entry, each as a generic {id, kind, name} object, its texts without control characters. A
// bridge entry without a serial gets the id "and:#n", n counting those entries alone from 1.
nlohmann::json cable_devices_to_value(const std::vector<std::string>& udids,
                                      const std::vector<CableAdbEntry>& entries);

// What is plugged in right now, from the multiplexing daemon's list (within the environment's
// limit) and the bridge's long list, without talking to the devices. A run of the bridge tool is
// told to `watch`.
nlohmann::json peek_cable_devices(const InspectEnv& env, AdbServerWatch& watch);

}  // namespace pralix
