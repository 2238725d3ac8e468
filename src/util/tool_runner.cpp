#include "util/tool_runner.h"

#include <algorithm>
#include <chrono>

#include "util/spawn.h"
#include "util/utf8.h"

namespace pralix {

std::optional<std::string> run_tool(const std::string& program,
                                    const std::vector<std::string>& args) {
  const SpawnResult r = spawn_and_collect({.program = program, .args = args});
  if (!r.started || r.timed_out) return std::nullopt;
  if (!r.succeeded() && r.out.empty()) return std::nullopt;
  return to_valid_utf8(r.out);
}

std::optional<std::string> run_with_time_limit(const std::string& program,
                                               const std::vector<std::string>& args,
                                               std::uint64_t limit_secs,
                                               const std::vector<EnvPair>& extra_env) {
  // Far beyond any tool's run; keeps the deadline arithmetic from overflowing.
  constexpr std::uint64_t kLongest = 100ull * 365 * 24 * 3600;
  SpawnRequest request{.program = program, .args = args};
  if (!extra_env.empty()) request.extra_env = {extra_env.front()};
  request.in = Stream::Inherit;
  request.err = Stream::Null;
  request.limit = std::chrono::seconds(std::min(limit_secs, kLongest));
  const SpawnResult r = spawn_and_collect(request);
  if (!r.started || r.timed_out) return std::nullopt;
  return to_valid_utf8(r.out);
}

}  // namespace pralix
