#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstddef>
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

// The most of a child's standard output that is kept. A child that prints more is still read to
// the end of its output, so it is never stalled, but what it printed is dropped.
inline constexpr std::size_t kOutputLimitBytes = 32 * 1024 * 1024;

// How long a child's output may stay open after the child itself has ended, held by something
// it left behind (at most until the run's deadline); then its process group is ended and what
// was read so far is its output.
inline constexpr std::chrono::milliseconds kOutputCloseWait{1000};

struct SpawnResult {
  bool started = false;
  bool timed_out = false;        // killed at the deadline, or the wait for it failed
  bool cut = false;              // it printed more than kOutputLimitBytes; `out` is empty
  std::optional<int> exit_code;  // set when it exited normally
  std::optional<int> signal;     // set when a signal ended it
  std::string out;               // standard output, raw bytes

  bool succeeded() const { return exit_code == 0; }
  // Whether `out` is all the child printed: it started, ended within its limit and was not cut.
  bool output_whole() const { return started && !timed_out && !cut; }
};

// Starts the child in a process group of its own with an argument list (never a shell), drains
// what it captures while it runs, and reaps it. With a limit, the whole group is killed at the
// deadline. After the child has ended, its output gets kOutputCloseWait to close.
SpawnResult spawn_and_collect(const SpawnRequest& request);

// The open-file limit that children start with, in place of this process's own: the one it was
// started with, once start-up has raised its own.
void set_child_file_limit(const rlimit& limit);
// That limit, when one was set: for a program this process runs in its own place.
std::optional<rlimit> child_file_limit();

// A variable of this process's environment that is meant for itself and its web processes
// alone: the programs it starts get the environment without it.
void leave_out_of_child_environment(std::string name);

// Ends the process group of every child still running, and of every child started from now on:
// for the program's quit, so that no tool outlives it.
void end_running_children();

// The path of `program`: itself when it holds a "/", else the first executable file of that name
// along `search_path` (an empty entry meaning the working folder); nothing when none is found.
std::optional<std::string> find_program(const std::string& program, const std::string& search_path);

}  // namespace pralix
