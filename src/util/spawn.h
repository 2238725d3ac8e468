#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pralix {

// How a child's standard stream is connected. Captured output is collected; captured standard
// error is read and discarded. Standard input cannot be captured and counts as the null device.
enum class Stream { Capture, Null, Inherit };

// One child run: what to start and how to treat its streams.
struct SpawnRequest {
  std::string program;  // a bare name looked up along PATH, or a path
  std::vector<std::string> args;
  // Set in the child on top of this process's environment. A "PATH" given here is also the
  // search path for the program.
  std::vector<std::pair<std::string, std::string>> extra_env;
  Stream in = Stream::Null;
  Stream out = Stream::Capture;
  Stream err = Stream::Capture;
  std::optional<std::chrono::milliseconds> limit;  // none: wait as long as it runs
};

struct SpawnResult {
  bool started = false;
  bool timed_out = false;        // killed at the deadline, or the wait for it failed
  std::optional<int> exit_code;  // set when it exited normally
  std::optional<int> signal;     // set when a signal ended it
  std::string out;               // standard output, raw bytes

  bool succeeded() const { return exit_code == 0; }
};

// Starts the child in a process group of its own with an argument list (never a shell), drains
// what it captures on reader threads while it runs, and reaps it. With a limit, the whole group is
// killed at the deadline, and a reader held open by a grandchild is never waited for past it.
SpawnResult spawn_and_collect(const SpawnRequest& request);

// Reads the pipe until its end (a read error ends the reading), closes it, answers the bytes.
std::string read_pipe_to_end(int fd);

// The path of `program`: itself when it holds a "/", else the first executable file of that name
// along `search_path` (an empty entry meaning the working folder); nothing when none is found.
std::optional<std::string> find_program(const std::string& program, const std::string& search_path);

}  // namespace pralix
