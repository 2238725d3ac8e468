#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace pralix::testing {

// An opener program that records the argument list of every run and exits with a fixed status.
class FakeOpener {
 public:
  explicit FakeOpener(int exit_status = 0, std::string name = "opener")
      : program_(dir_ / name), log_(dir_ / "runs") {
    write_file(program_, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\037' \"$a\"; done >> '" +
                             log_ + "'\nprintf '\\n' >> '" + log_ + "'\nexit " +
                             std::to_string(exit_status) + "\n");
    chmod(program_.c_str(), 0755);
  }

  const std::string& program() const { return program_; }
  std::string folder() const { return dir_.path().string(); }

  // The argument lists of the runs so far, oldest first.
  std::vector<std::vector<std::string>> runs() const {
    std::vector<std::vector<std::string>> out;
    std::istringstream lines(read_file(log_));
    for (std::string line; std::getline(lines, line);) {
      auto& args = out.emplace_back();
      std::istringstream fields(line);
      for (std::string arg; std::getline(fields, arg, '\037');) args.push_back(arg);
    }
    return out;
  }

 private:
  TempDir dir_;
  std::string program_;
  std::string log_;
};

}  // namespace pralix::testing
