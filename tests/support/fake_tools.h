#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace pralix::testing {

// A folder of fake command-line tools, alone on PATH while the object lives (the previous PATH
// comes back at the end), so that this machine's own `uname`, `sysctl` or `du` never answer.
//
// Each tool is a shell script that answers exact argument lists: with the listed arguments it
// prints its fixture output and exits with the given code; with any other arguments it prints
// nothing and exits with 1, like a tool that failed. Every run is logged (see `runs`). The
// scripts use nothing from PATH, so they work with the folder alone on it.
class FakeTools {
 public:
  FakeTools();
  FakeTools(const FakeTools&) = delete;
  FakeTools& operator=(const FakeTools&) = delete;

  // `tool` run with exactly `args` prints `out` byte for byte and exits with `exit_code`.
  FakeTools& answer(const std::string& tool, std::vector<std::string> args, std::string_view out,
                    int exit_code = 0);
  // `tool` run with exactly `args` prints nothing and exits with `exit_code`.
  FakeTools& silent(const std::string& tool, std::vector<std::string> args, int exit_code);
  // `tool` run with exactly `args` never ends by itself.
  FakeTools& hang(const std::string& tool, std::vector<std::string> args);
  // `tool` run with exactly `args` prints `bytes` bytes and exits with 0.
  FakeTools& flood(const std::string& tool, std::vector<std::string> args, std::uint64_t bytes);
  // `tool` run with exactly `args` prints `out`, then exits with 0 leaving a child of its own
  // that holds its output open and never ends by itself.
  FakeTools& leave_child(const std::string& tool, std::vector<std::string> args,
                         std::string_view out);
  // `tool` run with `leading` and then any number of further arguments prints, for each further
  // argument in turn, its text from `answers` (`otherwise` for one it does not list; without
  // `otherwise`, nothing at all, as for a file the tool cannot find), with `separator` between
  // two texts, and exits with 0: how `du -sk` and `mdls -raw` answer for several files, in
  // whatever order the files come.
  FakeTools& per_argument(const std::string& tool, std::vector<std::string> leading,
                          const std::map<std::string, std::string>& answers,
                          std::optional<std::string_view> otherwise,
                          std::string_view separator = "");

  // The folder that is on PATH.
  const std::filesystem::path& folder() const { return bin_; }
  // Where `tool` is, for settings that name a program by its path.
  std::filesystem::path path(const std::string& tool) const { return bin_ / tool; }
  // Every run so far, in order, as the tool's name and its arguments joined by blanks.
  std::vector<std::string> runs() const;
  // The process id of every run so far and of every child a run left behind, in order.
  std::vector<pid_t> pids() const;

 private:
  struct PerArgument {
    std::vector<std::pair<std::string, std::filesystem::path>> answers;
    std::optional<std::filesystem::path> otherwise;
    std::filesystem::path separator;
  };
  struct Case {
    std::vector<std::string> args;             // for a per-argument case, the leading ones
    std::optional<std::filesystem::path> out;  // none: hangs, unless it answers otherwise
    int exit_code = 0;
    std::optional<PerArgument> per_argument;
    std::optional<std::uint64_t> flood_bytes;
    bool leaves_child = false;
  };
  FakeTools& add(const std::string& tool, Case c);
  // A file holding `content`, for a script to print.
  std::filesystem::path output_file(std::string_view content);
  void write_script(const std::string& tool) const;

  TempDir dir_;
  std::filesystem::path bin_;
  std::map<std::string, std::vector<Case>> cases_;
  int outputs_ = 0;
  ScopedEnv path_;
};

}  // namespace pralix::testing
