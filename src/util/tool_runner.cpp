/*
 * Runs external tools under a time limit and turns a finished run into valid UTF-8 text or
 * nothing. Both ways of running go through spawn_and_collect and differ in their streams, their
 * limits and whether a silent failure counts as an answer.
 */
#include "util/tool_runner.h"

#include <algorithm>
#include <chrono>

#include "util/spawn.h"
#include "util/utf8.h"

namespace pralix {

std::optional<std::string> run_tool(const std::string& program,
                                    const std::vector<std::string>& args) {
  return tool_output(spawn_and_collect(
      {.program = program, .args = args, .limit = tool_limit(tool_time_limit_secs(program))}));
}

std::uint64_t tool_time_limit_secs(std::string_view program) {
  // Without a "/", rfind answers npos, and adding 1 wraps to 0, so the whole name is kept.
  const std::string_view name = program.substr(program.rfind('/') + 1);
  for (const std::string_view slow : {"system_profiler", "softwareupdate", "brew", "mas"}) {
    if (name == slow) return 60;
  }
  for (const std::string_view listing : {"mdls", "du", "defaults"}) {
    if (name == listing) return 40;
  }
  return 10;
}

std::optional<std::string> tool_output(const SpawnResult& run) {
  if (!run.output_whole()) return std::nullopt;
  // A failing status alone does not discard the output: exit status 1 with some text still answers
  // that text.
  if (!run.succeeded() && run.out.empty()) return std::nullopt;
  return to_valid_utf8(run.out);
}

std::optional<std::string> run_with_time_limit(const std::string& program,
                                               const std::vector<std::string>& args,
                                               std::uint64_t limit_secs,
                                               const std::vector<EnvPair>& extra_env) {
  return timed_output(run_timed(program, args, limit_secs, extra_env));
}

std::optional<std::string> timed_output(const SpawnResult& run) {
  if (!run.output_whole()) return std::nullopt;
  return to_valid_utf8(run.out);
}

std::chrono::milliseconds tool_limit(std::uint64_t limit_secs) {
  // A hundred years is 3,153,600,000 s, about 3.15e18 even in nanoseconds, which still fits a
  // signed 64-bit count (about 9.22e18).
  constexpr std::uint64_t kLongest = 100ull * 365 * 24 * 3600;
  return std::chrono::seconds(std::min(limit_secs, kLongest));
}

SpawnResult run_timed(const std::string& program, const std::vector<std::string>& args,
                      std::uint64_t limit_secs, const std::vector<EnvPair>& extra_env) {
  SpawnRequest request{.program = program, .args = args};
  if (!extra_env.empty()) request.extra_env = {extra_env.front()};
  // Unlike in `run_tool`, the child shares this process's standard input.
  request.in = Stream::Inherit;
  request.err = Stream::Null;
  request.limit = tool_limit(limit_secs);
  return spawn_and_collect(request);
}

}  // namespace pralix
