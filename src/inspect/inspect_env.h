#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devicelink/usbmuxd/system_socket.h"
#include "platform/smc.h"
#include "platform/sysinfo.h"
#include "util/spawn.h"

namespace pralix {

// Where package managers install the Android bridge tool, outside any SDK folder.
inline constexpr std::array<std::string_view, 2> kAdbInstallPaths = {"/opt/homebrew/bin/adb",
                                                                     "/usr/local/bin/adb"};

// Everything outside the program that the Mac inspections read, apart from the tools they run
// by bare name (those are looked up along PATH). Every reader takes one.
//
// The readers name programs and files by the Mac's own fixed paths ("/etc/hosts",
// "/usr/libexec/ApplicationFirewall/socketfilterfw", "/Applications", ...) and ask the
// environment what to use for them: the shipped program's environment (`mac_inspect_env`)
// answers each path as it stands and uses this machine's system-information reader and clock.
// Tests and the test host build their own, with stand-ins for programs and folders, a fixed
// reading of the system and a fixed clock. Nothing in the shipped program changes it.
struct InspectEnv {
  // Program as the reader names it → program that runs instead.
  std::map<std::string, std::string, std::less<>> tool_paths;
  // Folder as the reader names it → folder that stands in for it. A path inside a listed folder
  // is moved into the stand-in (the longest listed folder wins).
  std::map<std::string, std::string, std::less<>> file_roots;
  std::shared_ptr<platform::SystemFacts> system;
  std::function<std::chrono::system_clock::time_point()> now;
  // When the kernel booted, in Unix seconds; nothing when it cannot be read.
  std::function<std::optional<std::int64_t>()> boot_time_secs;
  // The host names of the vendor's device-enrolment and management services that a hosts file
  // must not redirect, lower case, in the order the security check reports them.
  std::vector<std::string> management_hosts;
  // The time limit of each tool run that looks for software updates.
  std::uint64_t update_limit_secs = 60;
  // The user's home folder as the readers name it (HOME in the shipped program); none when HOME
  // is unset or empty.
  std::optional<std::string> home;
  // The time limit of each tool run that reads the installed applications.
  std::uint64_t apps_limit_secs = 40;
  // The Unix socket where the USB multiplexing daemon listens: the system's in the shipped
  // program; an empty path reaches no daemon.
  std::string usbmuxd_socket = std::string(devicelink::kSystemUsbmuxdSocket);
  // The time limits of the iPhone and iPad readings: a whole `ios_devices` call, and the daemon's
  // part of a plug poll.
  std::chrono::milliseconds ios_devices_limit{15'000};
  std::chrono::milliseconds ios_peek_limit{2'000};
  // Opens the system management controller for the fan readings; none reads no controller.
  std::function<std::unique_ptr<platform::SmcConnection>()> open_smc;
  // The running program's own path as the readers name it; none when it cannot be read.
  std::optional<std::string> executable;
  // The variables of this process's environment that the Android bridge lookup reads (HOME,
  // PATH, ANDROID_HOME, ANDROID_SDK_ROOT, LOCALAPPDATA), each as set, possibly empty; a name left
  // out is unset. The bare name "adb" is looked up along this PATH only.
  std::map<std::string, std::string, std::less<>> adb_variables;
  // The local port of the bridge tool's server, which plug detection asks for the device list
  // before it runs the tool; none asks only the tool.
  std::optional<std::uint16_t> adb_server_port;
  // The time limit of a whole exchange with that server.
  std::chrono::milliseconds adb_server_limit{10'000};
  // The time limits of one adb run: a device list or the version probe, and one query of a
  // device.
  std::uint64_t adb_list_limit_secs = 10;
  std::uint64_t adb_query_limit_secs = 30;

  // The program to run for `program` (a bare name or an absolute path).
  std::string tool(std::string_view program) const;
  // The path to read for `path`.
  std::filesystem::path file(std::string_view path) const;
  // `relative` inside the home folder, as the readers name it. None without a home folder, and
  // none for a home that is not an absolute path or is the root folder: the one would name a
  // folder under the working folder, the other the machine's own folders, both read already.
  std::optional<std::string> in_home(std::string_view relative) const;
  // `run_tool` of `tool(program)`, with the time limit of `program` as the readers name it.
  std::optional<std::string> run_tool(std::string_view program,
                                      const std::vector<std::string>& args) const;
  // The same run with how it ended (`tool_output` gives what `run_tool` answers); the tool is
  // killed when it runs past `limit_secs`, by default the time limit of `program`.
  SpawnResult run_tool_status(std::string_view program, const std::vector<std::string>& args,
                              std::optional<std::uint64_t> limit_secs = std::nullopt) const;
  // `run_timed` of `tool(program)` with the update limit.
  SpawnResult run_update_tool(
      std::string_view program, const std::vector<std::string>& args,
      const std::vector<std::pair<std::string, std::string>>& extra_env = {}) const;
};

// The shipped program's environment.
InspectEnv mac_inspect_env();

// The port where the bridge tool finds its server, from the environment as `variable` reads it:
// ANDROID_ADB_SERVER_PORT (1 to 65535, in decimal), else 5037. None when that variable holds
// anything else, and when ADB_SERVER_SOCKET or ANDROID_ADB_SERVER_ADDRESS send the tool to a
// server elsewhere: then only the tool knows where to ask.
std::optional<std::uint16_t> adb_server_port(
    const std::function<std::optional<std::string>(const char* name)>& variable);

// Every fact that the system-information reader gives, fixed: what tests and the test host pin.
struct SystemSnapshot {
  std::vector<std::string> processor_brands;
  std::optional<std::uint64_t> physical_cores;
  platform::MemoryReading memory;
  std::vector<platform::DiskReading> disks;
  std::vector<std::string> interface_names;
  platform::OsReading os;
};

// A reader that answers the snapshot at every call.
std::shared_ptr<platform::SystemFacts> fixed_system_facts(SystemSnapshot snapshot);

}  // namespace pralix
