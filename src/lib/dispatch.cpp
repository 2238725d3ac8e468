#include "lib/dispatch.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "lib/runtime.h"

namespace pralix {
namespace {

std::string run_body(const Command& command, const Args& args) {
  try {
    return command.body(args);
  } catch (...) {
    return command.fallback;
  }
}

asio::awaitable<void> run_task(const Command& command, BridgeCall call) {
  ArgsResult read = read_args(command.name, command.args, call.body);
  if (!read.args) {
    call.reply.reject(std::move(read.error));
    co_return;
  }
  if (command.mode == Mode::Task) {
    call.reply.resolve(run_body(command, *read.args));
    co_return;
  }
  // The work is a named local: GCC 12 destroys a lambda temporary of a co_await expression
  // twice, freeing the captured arguments while the body may still read them.
  std::function<std::string()> work = [&command, args = std::move(*read.args)] {
    return run_body(command, args);
  };
  std::string answer = co_await on_blocking_pool(std::move(work), command.fallback);
  call.reply.resolve(std::move(answer));
}

}  // namespace

CommandTable::CommandTable(std::vector<Command> commands) : commands_(std::move(commands)) {
  for (size_t i = 0; i < commands_.size(); ++i) index_.emplace(commands_[i].name, i);
}

const Command* CommandTable::find(std::string_view name) const {
  const auto it = index_.find(name);
  return it == index_.end() ? nullptr : &commands_[it->second];
}

bool dispatch_command(const CommandTable& table, BridgeCall& call) {
  const Command* command = table.find(call.command);
  if (command == nullptr) return false;
  if (command->mode == Mode::Inline) {
    ArgsResult read = read_args(command->name, command->args, call.body);
    if (!read.args) {
      call.reply.reject(std::move(read.error));
    } else {
      call.reply.resolve(run_body(*command, *read.args));
    }
    return true;
  }
  asio::co_spawn(Runtime::instance().executor(), run_task(*command, std::move(call)),
                 asio::detached);
  return true;
}

std::string command_not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

}  // namespace pralix
