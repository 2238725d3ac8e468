#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "inspect/inspect_env.h"

namespace pralix {

// Whether the bridge tool's server at the environment's port counts as started by Pralix, so
// that quitting ends it. A server that gives its device list just before a run of the tool was
// there already and is left alone. Where none gives it (nothing listens, or a server refuses or
// falls silent, which the tool replaces with one of its own), the run starts one, and from then
// on the server there counts as Pralix's.
class AdbServerWatch {
 public:
  // A run of the tool for a device list starts while no server gave one.
  void tool_runs_without_server() { started_ = true; }
  bool started_by_pralix() const { return started_; }

 private:
  std::atomic<bool> started_{false};
};

// The long device list asked of the server at the environment's port, one deadline of the
// environment's limit for the exchange; none without a port or when no server gives it.
std::optional<std::string> adb_server_long_list(const InspectEnv& env);

// Before a run of the tool for a device list: until the server counts as Pralix's, asks it for
// its list and counts the run as one without a server when it gives none.
void watch_tool_run(const InspectEnv& env, AdbServerWatch& watch);

// At quit: ends the server at the environment's port with its own "host:kill" request when it
// counts as started by Pralix and still gives its device list, both within kAdbQuitLimit; a
// server that does not answer so is left alone.
inline constexpr std::chrono::milliseconds kAdbQuitLimit{2'000};
void end_started_adb_server(const InspectEnv& env, const AdbServerWatch& watch);

}  // namespace pralix
