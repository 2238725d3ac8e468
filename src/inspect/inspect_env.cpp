/*
 * Gives an inspection one object through which it reaches tools, files, the home folder and system
 * facts. mac_inspect_env fills it from the running process and the platform, while tables of tool
 * paths and file roots can redirect names to other places. Tool runs resolve the program's name
 * through the table first, and facts from a fixed snapshot can stand in for live ones.
 */
#include "inspect/inspect_env.h"

#include "inspect/management_hosts.h"
#include "platform/running_executable.h"
#include "util/environment.h"
#include "util/numbers.h"
#include "util/path.h"
#include "util/tool_runner.h"

namespace pralix {
namespace {

// Answers from the snapshot it was built with, so repeated calls agree and the machine is not
// asked.
class FixedSystemFacts final : public platform::SystemFacts {
 public:
  explicit FixedSystemFacts(SystemSnapshot snapshot) : snapshot_(std::move(snapshot)) {}
  std::vector<std::string> processor_brands() override { return snapshot_.processor_brands; }
  std::optional<std::uint64_t> physical_cores() override { return snapshot_.physical_cores; }
  platform::MemoryReading memory() override { return snapshot_.memory; }
  std::vector<platform::DiskReading> disks() override { return snapshot_.disks; }
  std::vector<std::string> interface_names() override { return snapshot_.interface_names; }
  platform::OsReading os() override { return snapshot_.os; }

 private:
  const SystemSnapshot snapshot_;
};

// Whether `path` is `folder` or lies inside it, comparing whole components.
bool is_within(std::string_view path, std::string_view folder) {
  if (!path.starts_with(folder)) return false;
  // With the folder "/data", "/data/x" matches and "/database" does not. The size test comes first
  // because it keeps the index within the path.
  return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

// The variables the Android bridge lookup reads, as this process has them.
std::map<std::string, std::string, std::less<>> adb_lookup_variables() {
  std::map<std::string, std::string, std::less<>> variables;
  for (const char* name : {"HOME", "PATH", "ANDROID_HOME", "ANDROID_SDK_ROOT", "LOCALAPPDATA"}) {
    // An unset variable gets no entry, rather than an empty text.
    if (auto value = env_value(name)) variables.emplace(name, std::move(*value));
  }
  return variables;
}

}  // namespace

std::string InspectEnv::tool(std::string_view program) const {
  const auto it = tool_paths.find(program);
  return it == tool_paths.end() ? std::string(program) : it->second;
}

std::filesystem::path InspectEnv::file(std::string_view path) const {
  const std::pair<const std::string, std::string>* best = nullptr;
  for (const auto& root : file_roots) {
    // The longest matching root wins, whatever the table's order: with "/" and "/Library" both
    // present, "/Library/x" goes to the second.
    if (is_within(path, root.first) && (!best || root.first.size() > best->first.size())) {
      best = &root;
    }
  }
  if (!best) return std::filesystem::path(path);
  std::string_view rest = path.substr(best->first.size());
  while (rest.starts_with('/')) rest.remove_prefix(1);
  // The slashes had to go first, since appending an absolute path would discard the replacement
  // root. An empty rest is not appended, as that would add a trailing separator.
  return rest.empty() ? std::filesystem::path(best->second)
                      : std::filesystem::path(best->second) / rest;
}

std::optional<std::string> InspectEnv::in_home(std::string_view relative) const {
  // A relative home would make the result depend on the current folder, so it counts as none.
  if (!home || !home->starts_with('/')) return std::nullopt;
  if (path_components(*home).size() == 1) return std::nullopt;  // "/", "//", "/." ...
  return join_path(*home, relative);
}

std::optional<std::string> InspectEnv::run_tool(std::string_view program,
                                                const std::vector<std::string>& args) const {
  return tool_output(run_tool_status(program, args));
}

SpawnResult InspectEnv::run_tool_status(std::string_view program,
                                        const std::vector<std::string>& args,
                                        std::optional<std::uint64_t> limit_secs) const {
  // The time limit is looked up by the name the caller gave, not by the replaced path, and an
  // explicit limit takes precedence.
  return spawn_and_collect(
      {.program = tool(program),
       .args = args,
       .limit = tool_limit(limit_secs.value_or(tool_time_limit_secs(program)))});
}

SpawnResult InspectEnv::run_update_tool(
    std::string_view program, const std::vector<std::string>& args,
    const std::vector<std::pair<std::string, std::string>>& extra_env) const {
  return run_timed(tool(program), args, update_limit_secs, extra_env);
}

// The clock, boot time and SMC entries are functions, called when needed; the environment
// variables are read once here, so later changes to them go unnoticed.
InspectEnv mac_inspect_env() {
  return {.system = platform::make_system_facts(),
          .now = &std::chrono::system_clock::now,
          .boot_time_secs = &platform::boot_time_secs,
          .management_hosts = management_hosts_setting(),
          .home = nonempty_env("HOME"),
          .open_smc = &platform::open_smc,
          .executable = running_executable().empty()
                            ? std::nullopt
                            : std::optional<std::string>(running_executable()),
          .adb_variables = adb_lookup_variables(),
          .adb_server_port = adb_server_port(&env_value)};
}

std::optional<std::uint16_t> adb_server_port(
    const std::function<std::optional<std::string>(const char* name)>& variable) {
  constexpr std::uint16_t kDefaultPort = 5037;
  // Either variable can name a server that a port number alone cannot describe, so the answer is
  // none rather than the default.
  if (variable("ADB_SERVER_SOCKET") || variable("ANDROID_ADB_SERVER_ADDRESS")) return std::nullopt;
  const auto text = variable("ANDROID_ADB_SERVER_PORT");
  if (!text) return kDefaultPort;
  const auto port = parse_u32(*text);
  // Only an unset variable means the default port. Text that is no number, 0 or 70000 gives none,
  // while "5038" gives 5038.
  if (!port || *port == 0 || *port > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(*port);
}

std::shared_ptr<platform::SystemFacts> fixed_system_facts(SystemSnapshot snapshot) {
  return std::make_shared<FixedSystemFacts>(std::move(snapshot));
}

}  // namespace pralix
