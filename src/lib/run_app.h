#pragma once

#include <functional>

#include "lib/app_context.h"
#include "lib/shell.h"

namespace pralix {

inline constexpr int kStartFailedExitCode = 101;

// Makes the process fit to run: standard input, output and error open (a closed one reopened
// on /dev/null, aborting when that fails), SIGPIPE ignored, the soft open-file limit raised as
// far as it goes (the programs it starts get the one it had), the calling thread named "main"
// where that does not rename the process.
void prepare_process();

struct AppParts {
  std::function<AppContext()> build_context;  // throws when the context cannot be built
  std::function<ShellResult(ShellSetup, AppContext)> run_shell;
};

// Assembles the shell, builds the application context on its own thread and runs the shell.
// Answers the event loop's exit code, or 101 when any step fails (with a line on stderr).
int run_app(const AppParts& parts);

}  // namespace pralix
