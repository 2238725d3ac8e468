#pragma once

#include "androiddev/adb_server_watch.h"
#include "inspect/inspect_env.h"
#include "lib/dispatch.h"
#include "live/live_state.h"
#include "platform/opener.h"
#include "usb/usb_verify_status.h"

namespace pralix {

// The process-wide state that the application's commands share; the shell owns the one instance.
struct AppState {
  LiveState live{platform::make_sampler()};
  Opener opener;
  // What the Mac inspections read; only tests and the test host put another in its place.
  InspectEnv inspect = mac_inspect_env();
  // The drive test's status; the process has one, whatever the number of command tables.
  std::shared_ptr<UsbVerifyState> usb_verify = process_usb_verify_state();
  // Whether the bridge tool's server counts as started by Pralix, which quitting ends.
  AdbServerWatch adb_server;
};

// The application's command table, in the order of the bridge's contract with the page. The
// table and every call still running keep `state` alive.
CommandTable build_command_table(std::shared_ptr<AppState> state);
// The same table over a state that the caller keeps until every call has ended.
CommandTable build_command_table(AppState& state);

// What the program does once the user has quit, before it ends: the tools still running are
// ended, a running drive test is cancelled and given up to 5 s to remove its files, and the
// bridge tool's server is ended where Pralix started it. Other commands still running are not
// waited for.
void end_app_work(AppState& state);

}  // namespace pralix
