#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

#include "inspect/inspect_env.h"

namespace pralix {

// The inspection-settings file of the test host: a JSON object whose members each replace one
// part of the shipped environment; a member left out keeps the shipped part.
//
//   "tool_paths":  {"<program as the readers name it>": "<program to run>", ...}
//   "file_roots":  {"<folder as the readers name it>": "<folder that stands in>", ...};
//                  the folders where the system lists cameras and sound devices
//                  (platform/media_devices.h) count as missing unless placed here, so no
//                  settings file reads this machine's devices
//   "system":      {"processor_brands": [text, ...], "physical_cores": count or null,
//                   "memory": {"total_bytes", "used_bytes", "swap_total_bytes",
//                              "swap_free_bytes"},
//                   "disks": [{"name", "mount", "file_system", "total_bytes",
//                              "available_bytes", "free_bytes" (a count, or null for none),
//                              "kind": "ssd"|"hdd"|"unknown",
//                              "removable"}, ...],
//                   "interface_names": [text, ...],
//                   "os": {"kernel_name", "long_version", "version"}}
//                  (every member may be left out: empty, zero, false or absent)
//   "now_ms":      the clock's fixed time, Unix milliseconds
//   "boot_time_secs": the fixed boot time, Unix seconds, or null for one that cannot be read
//   "management_hosts": [text, ...], the host names the hosts-file check looks for
//   "update_limit_secs": the time limit of each software-update tool run
//   "home":        the user's home folder as the readers name it, or null for none
//   "adb_environment": {"HOME"|"PATH"|"ANDROID_HOME"|"ANDROID_SDK_ROOT"|"LOCALAPPDATA": text, ...},
//                  the variables the Android bridge lookup sees; unlike the other members, one
//                  left out is unset, and the tool's fixed install paths count as absent unless
//                  "file_roots" place them, so no settings file leads to this machine's adb
//   "adb_server_port": the local port of the bridge tool's server that plug detection asks;
//                  left out, it asks the tool only, so no settings file leads to this machine's
//                  server
//   "adb_list_limit_secs", "adb_query_limit_secs": the time limits of one adb run
//   "adb_server_limit_ms": the time limit of one whole exchange with the tool's server
//   "usbmuxd_socket": the path of the USB multiplexing daemon's socket; left out, there is no
//                  daemon (an empty path), so no settings file leads to the system's daemon
//   "ios_devices_limit_ms", "ios_peek_limit_ms": the time limits of a whole `ios_devices` call
//                  and of the daemon's part of `cable_peek`
//
// Throws std::runtime_error naming the fault when the file cannot be read or is malformed.
InspectEnv inspect_env_from_settings(const nlohmann::json& settings);
InspectEnv load_inspect_settings(const std::filesystem::path& file);

}  // namespace pralix
