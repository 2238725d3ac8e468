/*
 * Lists the application bundles of a Mac and turns each into a record with its version, size, last
 * use and flags. The bundle list is built first and fixes the order of everything after it: dates
 * come back as a vector parallel to it, sizes as a map keyed by path, and the final loop joins
 * both with what `defaults` reads from each bundle's Info.plist. Paths are kept as the readers
 * name them, and `env.file` is applied just where the file system is touched. A tool run that
 * gives nothing usable leaves its fields empty and does not drop the bundle.
 */
#include "device/installed_apps.h"

#include <filesystem>
#include <limits>

#include "util/folder.h"
#include "util/numbers.h"
#include "util/path.h"
#include "util/strings.h"
#include "util/tool_runner.h"
#include "util/utf8.h"

namespace pralix {
namespace {

// Compared with the bundle's whole file name, so a renamed copy of this application is not flagged
// by name.
constexpr std::string_view kThisApp = "Pralix.app";
constexpr std::string_view kAppleIds = "com.apple.";

// The error-code overload does not throw: a path that is missing or cannot be examined simply
// counts as no folder.
bool is_folder(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// Appends to `bundles`, so the order of calls is the order of the result. The search goes one
// folder deep: "/Applications/Tools/A.app" is found, "/Applications/Tools/More/B.app" is not.
void add_bundles_of(const InspectEnv& env, const std::string& root,
                    std::vector<std::string>& bundles) {
  const auto names = list_folder(env.file(root));
  if (!names) return;
  for (const std::string& name : *names) {
    const std::string path = join_path(root, name);
    // An app name is taken before its kind is looked at and is not descended into, so applications
    // nested inside a bundle are not listed.
    if (is_app_name(name)) {
      bundles.push_back(path);
      continue;
    }
    if (!is_folder(env.file(path))) continue;
    const auto inner_names = list_folder(env.file(path));
    if (!inner_names) continue;
    for (const std::string& inner : *inner_names) {
      if (is_app_name(inner)) bundles.push_back(join_path(path, inner));
    }
  }
}

// The last-use date of each bundle. Only bundles that exist go to the tool: it prints no value
// for a path it cannot find, which would move every later date onto the wrong bundle.
std::vector<MdlsDate> read_last_used(const InspectEnv& env,
                                     const std::vector<std::string>& bundles) {
  // One slot for each bundle from the start, so that a bundle that is not asked about, or a run
  // that fails, still leaves the vector parallel to `bundles`.
  std::vector<MdlsDate> dates(bundles.size());
  // The index in `bundles` of each path handed to the tool, in argument order; it leads from a
  // position in the output back to the bundle.
  std::vector<size_t> asked;
  std::vector<std::string> args = {"-name", "kMDItemLastUsedDate", "-raw"};
  for (size_t i = 0; i < bundles.size(); ++i) {
    if (!path_exists(env.file(bundles[i]))) continue;
    asked.push_back(i);
    args.push_back(bundles[i]);
  }
  if (asked.empty()) return dates;
  const auto output = tool_output(env.run_tool_status("mdls", args, env.apps_limit_secs));
  if (!output) return dates;
  const auto found = mdls_dates_by_position(*output, asked.size());
  // With three bundles of which the second is missing, `asked` is {0, 2}: `found[0]` goes to
  // `dates[0]`, `found[1]` to `dates[2]`, and `dates[1]` stays as it was made.
  for (size_t k = 0; k < asked.size(); ++k) dates[asked[k]] = found[k];
  return dates;
}

// The sizes by path, from the tool's raw output, so that a path that is not UTF-8 still matches.
// A path holding a line feed is not handed to the tool: its line could be read as the size of
// another bundle.
std::unordered_map<std::string, std::uint64_t> read_sizes(const InspectEnv& env,
                                                          const std::vector<std::string>& bundles) {
  std::vector<std::string> args = {"-sk"};
  for (const std::string& path : bundles) {
    if (path.find('\n') == std::string::npos) args.push_back(path);
  }
  // Only "-sk" is left, so there is nothing to measure. Without a path `du` would measure the
  // current folder instead.
  if (args.size() == 1) return {};
  const SpawnResult run = run_timed(env.tool("du"), args, env.apps_limit_secs);
  // Only the wholeness of the output is asked for here, not the exit code: `du` also ends with an
  // error when it could not read some folder, though it has printed sizes for the rest.
  if (!run.output_whole()) return {};
  return parse_du_sizes(run.out);
}

}  // namespace

void write(JsonWriter& w, const InstalledApp& app) {
  w.begin_object();
  w.field("id", app.id)
      .field("name", app.name)
      .field("version", app.version)
      .field("publisher", app.publisher)
      .field("bytes", app.bytes)
      .field("last_used", app.last_used)
      .field("installed", app.installed)
      .field("store", app.store)
      .field("system", app.system);
  w.end_object();
}

bool is_app_name(std::string_view name) {
  const size_t dot = name.rfind('.');
  // "Foo.app" passes; ".app", "Foo.APP" and "Foo.app.zip" do not.
  return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "app";
}

std::string_view without_extension(std::string_view file_name) {
  const size_t dot = file_name.rfind('.');
  // "Foo.1.app" becomes "Foo.1", while "Foo" and ".app" come back whole. The result is a view into
  // the argument and must not outlive it.
  if (dot == std::string_view::npos || dot == 0) return file_name;
  return file_name.substr(0, dot);
}

std::vector<std::string> find_app_bundles(const InspectEnv& env) {
  std::vector<std::string> bundles;
  add_bundles_of(env, "/Applications", bundles);
  // The home folder's applications come second, and are left out when the environment gives no
  // path for them.
  if (const auto home_apps = env.in_home("Applications")) add_bundles_of(env, *home_apps, bundles);
  return bundles;
}

std::unordered_map<std::string, std::uint64_t> parse_du_sizes(std::string_view output) {
  std::unordered_map<std::string, std::uint64_t> sizes;
  for (const std::string_view line : split_lines(output)) {
    // The first tab ends the size; later tabs belong to the path and stay in the key.
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const auto kib = parse_u64(trim(line.substr(0, tab)));
    // The limit is checked before multiplying, since an unsigned product that is too large would
    // wrap round to a small, believable size.
    if (!kib || *kib > std::numeric_limits<std::uint64_t>::max() / 1024) continue;
    sizes[std::string(line.substr(tab + 1))] = *kib * 1024;
  }
  return sizes;
}

std::vector<MdlsDate> mdls_dates_by_position(std::string_view output, size_t count) {
  MdlsOutput values(output);
  std::vector<MdlsDate> dates;
  while (dates.size() < count) {
    const auto value = next_mdls_value(values);
    // All or nothing: when the values run out early, the ones already gathered are thrown away and
    // `count` empty dates are returned. The result thus has `count` entries either way, and
    // callers may index it without a check.
    if (!value) return std::vector<MdlsDate>(count);
    dates.push_back(*value);
  }
  return dates;
}

std::vector<InstalledApp> read_installed_apps(const InspectEnv& env) {
  const std::vector<std::string> bundles = find_app_bundles(env);
  if (bundles.empty()) return {};
  const std::vector<MdlsDate> dates = read_last_used(env, bundles);
  const auto sizes = read_sizes(env, bundles);
  // One reader serves both lookups of every bundle in the loop.
  DefaultsReader defaults(env);
  std::vector<InstalledApp> apps;
  for (size_t i = 0; i < bundles.size(); ++i) {
    const std::string& path = bundles[i];
    const std::string plist = join_path(path, "Contents/Info.plist");
    const auto identifier = defaults.defaults_read(plist, "CFBundleIdentifier");
    // A view into `path`, which refers into `bundles`; that vector is not changed while the loop
    // runs.
    const std::string_view file_name = last_component(path).value_or("");
    // `id` and `name` are made valid UTF-8 for the record, but the size lookup below needs the raw
    // `path`, because the map's keys are the bytes `du` printed. The fields not named here keep
    // their defaults.
    InstalledApp app{.id = to_valid_utf8(path),
                     .name = to_valid_utf8(without_extension(file_name)),
                     .version = defaults.defaults_read(plist, "CFBundleShortVersionString"),
                     .last_used = dates[i]};
    if (const auto size = sizes.find(path); size != sizes.end()) app.bytes = size->second;
    app.store = path_exists(env.file(join_path(path, "Contents/_MASReceipt")));
    // A bundle whose identifier could not be read can still count as a system one by its file
    // name.
    app.system = (identifier && identifier->starts_with(kAppleIds)) || file_name == kThisApp;
    apps.push_back(std::move(app));
  }
  return apps;
}

}  // namespace pralix
