#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/app_commands.h"

namespace pralix {

// The application's commands in groups, each in the order of the bridge's contract, kept in
// files of their own so that a change to one group compiles only its file.

// A command without arguments whose body runs on the blocking pool.
Command pool_command(std::string_view name, std::function<std::string()> body,
                     std::string fallback);

// The window's own: the live sample, opening, revealing, saving and sharing.
std::vector<Command> window_commands(AppState& state);
// Reading this machine, its benchmark and its stress load.
std::vector<Command> inspection_commands(const InspectEnv& env);
// Drives: their list, speed, the stock file on a stick and the write and verify test.
std::vector<Command> drive_commands(AppState& state);
// Phones, tablets and headsets by cable, and the phone build's own tests.
std::vector<Command> cable_commands(AppState& state);

}  // namespace pralix
