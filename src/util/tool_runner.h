#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pralix {

using EnvPair = std::pair<std::string, std::string>;

// Runs a tool to its end and answers its standard output as text, when it exited with status 0
// or printed something; nothing when it could not start or failed silently. Standard error is
// discarded.
std::optional<std::string> run_tool(const std::string& program,
                                    const std::vector<std::string>& args);

// Runs a tool for at most `limit_secs` seconds and answers its standard output whatever its exit
// status; nothing when it could not start or ran past its limit (it is killed). Only the first
// pair of `extra_env` is applied.
std::optional<std::string> run_with_time_limit(const std::string& program,
                                               const std::vector<std::string>& args,
                                               std::uint64_t limit_secs,
                                               const std::vector<EnvPair>& extra_env = {});

}  // namespace pralix
