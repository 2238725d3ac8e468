#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/inspect_env.h"

namespace pralix {

// The Android debug bridge tool to use: the first of the SDK folders named by the environment,
// the user's SDK and the package managers' install paths that exists, else the bare name "adb"
// when it answers "version" from the search path; none when there is no tool.
std::optional<std::string> find_adb(const InspectEnv& env);

// The same lookup with file checks alone: the bare name "adb" when the search path has it,
// without running it. For the plug poll, where a tool that fails lists nothing just as a missing
// one does, so a probe every few seconds would only cost a process.
std::optional<std::string> find_adb_file(const InspectEnv& env);

// What one run of the tool printed on standard output, invalid UTF-8 replaced; "" when it could
// not start, ran past its limit (then it is killed) or printed more than is kept, and then it is
// not `whole`. Standard error and the exit status are not looked at.
struct AdbOutput {
  std::string text;
  bool whole = false;
  bool timed_out = false;
};

// Runs the tool found by `find_adb` with an argument list, never through a shell, for at most
// `limit_secs` seconds.
AdbOutput run_adb(const InspectEnv& env, const std::string& adb,
                  const std::vector<std::string>& args, std::uint64_t limit_secs);

// The shell queries of one attached device ("-s", its serial, "shell" and one command text),
// each with the query limit; a query whose output is not whole answers nothing. Once a query runs
// past its limit the device counts as gone: every later query answers nothing without starting
// the tool, so a hung device costs one limit.
class AdbDeviceShell {
 public:
  AdbDeviceShell(const InspectEnv& env, std::string adb, std::string serial);
  std::optional<std::string> operator()(std::string_view command);

 private:
  const InspectEnv& env_;
  std::string adb_;
  std::string serial_;
  bool gone_ = false;
};

}  // namespace pralix
