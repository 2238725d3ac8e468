#pragma once

#include "lib/dispatch.h"
#include "live/live_state.h"

namespace pralix {

// The process-wide state that the application's commands share; the shell owns the one instance.
struct AppState {
  LiveState live{platform::make_sampler()};
};

// The application's command table, in the order of the bridge's contract with the page.
CommandTable build_command_table(AppState& state);

}  // namespace pralix
