#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/spawn.h"

namespace pralix {

using EnvPair = std::pair<std::string, std::string>;

// Runs a tool to its end and answers its standard output as text, when it exited with status 0
// or printed something; nothing when it could not start, failed silently, ran past its time limit
// (`tool_time_limit_secs`) or printed more than kOutputLimitBytes. Standard error is discarded.
std::optional<std::string> run_tool(const std::string& program,
                                    const std::vector<std::string>& args);
// The time limit of a run of `program` (a bare name or a path; its last component counts):
// 60 s for `system_profiler`, `softwareupdate`, `brew` and `mas`, 40 s for `mdls`, `du` and
// `defaults`, 10 s for every other tool.
std::uint64_t tool_time_limit_secs(std::string_view program);
// What `run_tool` answers for a finished run; for callers that also need the exit status or
// whether the tool started at all.
std::optional<std::string> tool_output(const SpawnResult& run);

// Runs a tool for at most `limit_secs` seconds and answers its standard output whatever its exit
// status; nothing when it could not start, ran past its limit (it is killed) or printed more than
// kOutputLimitBytes. Only the first pair of `extra_env` is applied.
std::optional<std::string> run_with_time_limit(const std::string& program,
                                               const std::vector<std::string>& args,
                                               std::uint64_t limit_secs,
                                               const std::vector<EnvPair>& extra_env = {});
// The run of `run_with_time_limit` with how it ended, for callers that need its exit status.
SpawnResult run_timed(const std::string& program, const std::vector<std::string>& args,
                      std::uint64_t limit_secs, const std::vector<EnvPair>& extra_env = {});
// A limit in whole seconds as the child runner takes it; a limit far beyond any tool's run is cut
// down so that the deadline's arithmetic cannot overflow.
std::chrono::milliseconds tool_limit(std::uint64_t limit_secs);

// What `run_with_time_limit` answers for a finished timed run.
std::optional<std::string> timed_output(const SpawnResult& run);

}  // namespace pralix
