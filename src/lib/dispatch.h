#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "lib/bridge_call.h"
#include "lib/command.h"

namespace pralix {

// The table of the application's own commands, matched exactly and case-sensitively by name.
class CommandTable {
 public:
  explicit CommandTable(std::vector<Command> commands);
  const Command* find(std::string_view name) const;
  const std::vector<Command>& commands() const { return commands_; }

 private:
  std::vector<Command> commands_;
  std::map<std::string, size_t, std::less<>> index_;
};

// Handles one bridge call that names no shell facility. Answers false, leaving the call
// unanswered, when the name is not a command; otherwise the call is (or will be) answered once.
bool dispatch_command(const CommandTable& table, BridgeCall& call);

// The error text the host answers for a name that matches no command.
std::string command_not_found(std::string_view name);

}  // namespace pralix
