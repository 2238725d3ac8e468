#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/app_commands.h"
#include "lib/app_context.h"
#include "lib/dispatch.h"
#include "util/result.h"

namespace pralix {

// What start-up assembles for the desktop shell before the application context exists.
struct ShellSetup {
  std::string bridge_key;
  std::vector<std::string> page_scripts;  // run in order before any page script
  std::shared_ptr<AppState> state;        // also kept by the commands' calls still running
  std::unique_ptr<CommandTable> commands;
};

struct ShellError {
  std::string text;
};

// The event loop's exit code, or why the shell could not be built or started.
using ShellResult = Result<int, ShellError>;

// Creates the event loop and the window from the context, loads the embedded page and runs the
// loop on the calling (main) thread until the user quits.
ShellResult run_shell(ShellSetup setup, AppContext context);

}  // namespace pralix
