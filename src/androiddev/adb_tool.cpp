/*
 * Finds the adb tool and runs it, either once with given arguments or as a series of shell queries
 * to one device. The lookup yields a full path or the bare name "adb", and a run resolves that
 * name along the environment's PATH again each time. Variables, file paths and processes are
 * reached through the InspectEnv passed in.
 */
#include "androiddev/adb_tool.h"

#include <sys/stat.h>

#include "util/path.h"
#include "util/spawn.h"
#include "util/tool_runner.h"

namespace pralix {
namespace {

std::optional<std::string> variable(const InspectEnv& env, std::string_view name) {
  const auto it = env.adb_variables.find(name);
  if (it == env.adb_variables.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> adb_candidates(const InspectEnv& env) {
  std::vector<std::string> candidates;
  // The order of the candidates is the order of preference, since the first one that exists wins.
  for (const char* sdk : {"ANDROID_HOME", "ANDROID_SDK_ROOT"}) {
    if (const auto folder = variable(env, sdk)) {
      candidates.push_back(join_path(*folder, "platform-tools/adb"));
    }
  }
  candidates.push_back(
      join_path(variable(env, "HOME").value_or(""), "Library/Android/sdk/platform-tools/adb"));
  candidates.insert(candidates.end(), kAdbInstallPaths.begin(), kAdbInstallPaths.end());
  if (const auto folder = variable(env, "LOCALAPPDATA")) {
    candidates.push_back(join_path(*folder, "Android/Sdk/platform-tools/adb.exe"));
  }
  return candidates;
}

// The program to start for `adb`: a path as it stands, the bare name along the lookup's PATH;
// none without a PATH or when the name is not on it.
std::optional<std::string> adb_program(const InspectEnv& env, const std::string& adb) {
  // A name with a slash is taken as a path and not looked up, so a tool found by file needs no
  // PATH.
  if (adb.find('/') != std::string::npos) return adb;
  const auto search_path = variable(env, "PATH");
  if (!search_path) return std::nullopt;
  return find_program(adb, *search_path);
}

}  // namespace

std::optional<std::string> find_adb_file(const InspectEnv& env) {
  for (const std::string& candidate : adb_candidates(env)) {
    // Whatever stands there counts, a folder too: the run then fails and reads as no output.
    const std::string path = env.file(candidate).string();
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return path;
  }
  if (adb_program(env, "adb")) return "adb";
  return std::nullopt;
}

std::optional<std::string> find_adb(const InspectEnv& env) {
  const auto found = find_adb_file(env);
  // An empty optional also differs from "adb", so this returns both a file path and none; only the
  // bare name goes on to the probe.
  if (found != "adb") return found;
  const auto on_path = adb_program(env, "adb");
  if (!on_path) return std::nullopt;
  const SpawnResult probe = env.run_tool_status(*on_path, {"version"}, env.adb_list_limit_secs);
  if (probe.succeeded()) return "adb";
  return std::nullopt;
}

AdbOutput run_adb(const InspectEnv& env, const std::string& adb,
                  const std::vector<std::string>& args, std::uint64_t limit_secs) {
  const auto program = adb_program(env, adb);
  if (!program) return {};
  const SpawnResult run = env.run_tool_status(*program, args, limit_secs);
  return {.text = timed_output(run).value_or(""),
          .whole = run.output_whole(),
          .timed_out = run.timed_out};
}

AdbDeviceShell::AdbDeviceShell(const InspectEnv& env, std::string adb, std::string serial)
    : env_(env), adb_(std::move(adb)), serial_(std::move(serial)) {}

std::optional<std::string> AdbDeviceShell::operator()(std::string_view command) {
  // The flag is set by an earlier query that timed out and is not cleared again, so trying the
  // device once more takes a new AdbDeviceShell.
  if (gone_) return std::nullopt;
  AdbOutput out = run_adb(env_, adb_, {"-s", serial_, "shell", std::string(command)},
                          env_.adb_query_limit_secs);
  gone_ = out.timed_out;
  // Output that was cut short is dropped, so the parsers don't take part of a text for all of it.
  if (!out.whole) return std::nullopt;
  return std::move(out.text);
}

}  // namespace pralix
