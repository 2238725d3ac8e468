// The live sampling of an overview page on its own: the live_stats command, answered as the
// window answers it, every 2 s until the process is ended. scripts/bench-idle runs it beside the
// minimal program and counts its processor time with that program's, since an overview that shows
// live figures costs at least the sampling.
#include <chrono>
#include <thread>

#include "lib/app_commands.h"
#include "platform/file_limit.h"

int main() {
  // As the program does at its start, so that the sampler keeps as many files open as it would.
  pralix::platform::raise_file_limit();
  pralix::AppState app;
  const pralix::CommandTable table = pralix::build_command_table(app);
  const pralix::Command& command = *table.find("live_stats");
  const pralix::Args no_args;
  constexpr auto kEvery = std::chrono::seconds(2);  // the overview's poll
  for (auto next = std::chrono::steady_clock::now();; next += kEvery) {
    command.body(no_args);
    std::this_thread::sleep_until(next + kEvery);
  }
}
