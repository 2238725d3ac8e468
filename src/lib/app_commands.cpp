/*
 * Joins the command groups into the application's table and ends the work left over at quit. The
 * groups are built over a reference to the one AppState; the shared_ptr overload takes the same
 * commands and hands the pointer to the table as well.
 */
#include "lib/app_commands.h"

#include <algorithm>
#include <iterator>

#include "lib/command_groups.h"
#include "usb/usb_verify.h"
#include "util/spawn.h"

namespace pralix {

Command pool_command(std::string_view name, std::function<std::string()> body,
                     std::string fallback) {
  return {name,
          Mode::TaskPool,
          {},
          [body = std::move(body)](const Args&) { return body(); },
          std::move(fallback)};
}

CommandTable build_command_table(std::shared_ptr<AppState> state) {
  // Has to come before the return, which moves state away.
  std::vector<Command> commands = build_command_table(*state).commands();
  return CommandTable(std::move(commands), std::move(state));
}

CommandTable build_command_table(AppState& state) {
  std::vector<Command> commands = window_commands(state);
  const auto append = [&commands](std::vector<Command> group) {
    std::move(group.begin(), group.end(), std::back_inserter(commands));
  };
  // The order of these appends is the table's order, after the window commands.
  append(inspection_commands(state.inspect));
  append(drive_commands(state));
  append(cable_commands(state));
  return CommandTable(std::move(commands));
}

void end_app_work(AppState& state) {
  end_running_children();
  end_verify_test(*state.usb_verify, kVerifyQuitWait);
  end_started_adb_server(state.inspect, state.adb_server);
}

}  // namespace pralix
