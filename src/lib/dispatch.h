#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/bridge_call.h"
#include "lib/command.h"

namespace pralix {

// The table of the application's own commands, matched exactly and case-sensitively by name.
// Its copies share one set of commands, and a call still running holds that set and `keeps`
// (what the bodies use, such as the application's state) until its body ends: a quit never
// waits for running bodies, and never pulls what they use from under them.
class CommandTable {
 public:
  explicit CommandTable(std::vector<Command> commands, std::shared_ptr<const void> keeps = nullptr);
  const Command* find(std::string_view name) const;
  // The command of that name, holding the whole set (and what it keeps) while the handle lives.
  std::shared_ptr<const Command> hold(std::string_view name) const;
  const std::vector<Command>& commands() const { return shared_->commands; }
  const std::shared_ptr<const void>& keeps() const { return shared_->keeps; }

 private:
  struct Shared {
    std::vector<Command> commands;
    std::map<std::string, size_t, std::less<>> index;
    std::shared_ptr<const void> keeps;
  };
  std::shared_ptr<const Shared> shared_;
};

// Handles one bridge call that names no shell facility. Answers false, leaving the call
// unanswered, when the name is not a command; otherwise the call is (or will be) answered once.
bool dispatch_command(const CommandTable& table, BridgeCall& call);

// The error text the host answers for a name that matches no command.
std::string command_not_found(std::string_view name);

}  // namespace pralix
