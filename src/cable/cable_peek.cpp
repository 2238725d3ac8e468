#include "cable/cable_peek.h"

#include <system_error>

#include "androiddev/adb_list.h"
#include "androiddev/adb_server_watch.h"
#include "androiddev/adb_tool.h"
#include "devicelink/run.h"
#include "iosdev/ios_udids.h"
#include "util/folder.h"
#include "util/json_writer.h"
#include "util/strings.h"

namespace pralix {
namespace {

constexpr std::string_view kModelWord = "model:";

CableAdbEntry cable_entry(std::string serial, const std::vector<std::string_view>& words) {
  CableAdbEntry entry{.serial = std::move(serial), .name = "Android"};
  for (const std::string_view word : words) {
    if (!word.starts_with(kModelWord)) continue;
    entry.name = replace_all(word.substr(kModelWord.size()), "_", " ");
    break;
  }
  if (entry.name.find("Quest") != std::string::npos) {
    entry.name = "Meta " + entry.name;
    entry.headset = true;
  }
  return entry;
}

// The bridge's long device list as `adb devices -l` prints it. A running server is asked
// itself, which spares a process every poll; where none gives the list the tool runs, and starts
// or replaces the server as it does.
std::string adb_long_list(const InspectEnv& env, AdbServerWatch& watch, const std::string& adb) {
  if (auto lines = adb_server_long_list(env)) return "List of devices attached\n" + *lines;
  watch.tool_runs_without_server();
  return run_adb(env, adb, {"devices", "-l"}, env.adb_list_limit_secs).text;
}

}  // namespace

std::vector<CableAdbEntry> parse_cable_adb(std::string_view long_list) {
  std::vector<CableAdbEntry> entries;
  for (AdbListLine& line : adb_device_lines(long_list, false)) {
    entries.push_back(cable_entry(std::move(line.serial), line.rest));
  }
  return entries;
}

nlohmann::json cable_devices_to_value(const std::vector<std::string>& udids,
                                      const std::vector<CableAdbEntry>& entries) {
  nlohmann::json devices = nlohmann::json::array();
  for (const std::string& udid : udids) {
    devices.push_back({{"id", "ios:" + udid}, {"name", "iPhone / iPad"}, {"kind", "ios"}});
  }
  // Devices without a serial are told apart by their place among themselves alone, so the
  // others' ids stay the same when one of those comes or goes.
  int serial_less = 0;
  for (const CableAdbEntry& entry : entries) {
    const std::string id =
        entry.serial.empty() ? "and:#" + std::to_string(++serial_less) : "and:" + entry.serial;
    devices.push_back(
        {{"id", id}, {"name", entry.name}, {"kind", entry.headset ? "vr" : "android"}});
  }
  drop_control_chars(devices);
  return devices;
}

nlohmann::json peek_cable_devices(const InspectEnv& env, AdbServerWatch& watch) {
  std::vector<std::string> udids;
  // Where nothing stands at the daemon's socket path no daemon runs (as on a machine that never
  // had an iPhone plugged in: the daemon starts, and makes its socket, when one comes), and the
  // poll spares the run-time that would only be told so. A path that cannot be told of is asked.
  if (path_found(env.usbmuxd_socket).value_or(true)) {
    try {
      udids =
          devicelink::run_to_completion(ios_list_udids(usbmuxd_address(env), env.ios_peek_limit));
    } catch (const std::system_error&) {
      // The private run-time could not be built: no iOS part.
    }
  }
  std::vector<CableAdbEntry> entries;
  if (const auto adb = find_adb_file(env)) {
    entries = parse_cable_adb(adb_long_list(env, watch, *adb));
  }
  return cable_devices_to_value(udids, entries);
}

}  // namespace pralix
