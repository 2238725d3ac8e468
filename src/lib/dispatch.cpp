/*
 * Finds a command by name, reads its arguments and answers the call with the body's result. An
 * Inline command does all this before dispatch_command returns; the other modes move the call into
 * a coroutine on the runtime's executor, and TaskPool passes the body on to the blocking pool from
 * there. Each path holds a shared handle on the command set while the body runs.
 */
#include "lib/dispatch.h"

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>

#include "lib/runtime.h"

namespace pralix {
namespace {

// A body that throws still resolves the call, with the fallback text; only unreadable arguments
// lead to a rejection here.
std::string run_body(const Command& command, const Args& args) {
  try {
    return command.body(args);
  } catch (...) {
    return command.fallback;
  }
}

// Both parameters are taken by value so that they live in the coroutine's frame; references would
// dangle once dispatch_command has returned.
asio::awaitable<void> run_task(std::shared_ptr<const Command> held, BridgeCall call) {
  const Command& command = *held;
  ArgsResult read = read_args(command.name, command.args, call.body);
  if (!read.args) {
    call.reply.reject(std::move(read.error));
    co_return;
  }
  if (command.mode == Mode::Task) {
    call.reply.resolve(run_body(command, *read.args));
    co_return;
  }
  // Named, not a temporary of the co_await expression: this compiler destroys such a temporary
  // a second time when the coroutine resumes.
  std::function<std::string()> work = [held, args = std::move(*read.args)] {
    // `held` is captured as well, so the command stays alive on the pool thread independently of
    // the coroutine.
    return run_body(*held, args);
  };
  std::string answer = co_await on_blocking_pool(std::move(work), command.fallback);
  call.reply.resolve(std::move(answer));
}

}  // namespace

CommandTable::CommandTable(std::vector<Command> commands, std::shared_ptr<const void> keeps) {
  auto shared = std::make_shared<Shared>(Shared{std::move(commands), {}, std::move(keeps)});
  for (size_t i = 0; i < shared->commands.size(); ++i) {
    // The index stores positions in the vector. emplace keeps the first entry, so of two commands
    // with the same name the later one is never found.
    shared->index.emplace(shared->commands[i].name, i);
  }
  shared_ = std::move(shared);
}

const Command* CommandTable::find(std::string_view name) const {
  const auto it = shared_->index.find(name);
  return it == shared_->index.end() ? nullptr : &shared_->commands[it->second];
}

std::shared_ptr<const Command> CommandTable::hold(std::string_view name) const {
  const Command* command = find(name);
  // The aliasing constructor makes a pointer to one command that shares ownership of the whole
  // Shared block.
  return command ? std::shared_ptr<const Command>(shared_, command) : nullptr;
}

bool dispatch_command(const CommandTable& table, BridgeCall& call) {
  std::shared_ptr<const Command> command = table.hold(call.command);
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
  // The call is moved from only after its name was found, so a false answer above leaves the
  // caller a call it can still answer.
  asio::co_spawn(Runtime::instance().executor(), run_task(std::move(command), std::move(call)),
                 asio::detached);
  return true;
}

std::string command_not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

}  // namespace pralix
