/*
 * Gathers pending updates by running softwareupdate, then Homebrew, then mas, and parsing what
 * each prints. Every source stands alone: one that is not installed or gives no usable output is
 * left out of the sources list, and the next is still tried. The parsers take plain text and do no
 * I/O, while the reader at the end finds the programs, runs them and merges the results.
 */
#include "device/software_updates.h"

#include <filesystem>

#include "device/tool_json.h"
#include "util/strings.h"
#include "util/tool_runner.h"

namespace pralix {
namespace {

using nlohmann::json;

// The trimmed lines of tool output, each without one "\r" before its line feed.
std::vector<std::string_view> trimmed_lines(std::string_view output) {
  // The lines are views into the output, so the caller's text must outlive them.
  std::vector<std::string_view> lines = split_lines(output);
  for (auto& line : lines) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = trim(line);
  }
  return lines;
}

// The first of the Mac's two Homebrew folders that holds the program.
std::optional<std::string> homebrew_program(const InspectEnv& env, std::string_view name) {
  for (const std::string_view folder : {"/opt/homebrew/bin/", "/usr/local/bin/"}) {
    const std::string program = std::string(folder) + std::string(name);
    std::error_code ec;
    // The existence test goes through env.tool, but the unmapped path is returned, because that is
    // what the caller hands to run_update_tool. With a program in both folders, the one under
    // /opt/homebrew wins.
    if (std::filesystem::exists(env.tool(program), ec)) return program;
  }
  return std::nullopt;
}

OutdatedApp cask_app(const json& cask) {
  OutdatedApp app{.source = "brew"};
  app.name = json_text_member(cask, "name").value_or("");
  // Only the first installed version is reported. A missing, empty or non-text list leaves the
  // field empty and still keeps the cask.
  if (const json* versions = json_member(cask, "installed_versions");
      versions && versions->is_array() && !versions->empty() && versions->front().is_string()) {
    app.installed = versions->front().get<std::string>();
  }
  app.available = json_text_member(cask, "current_version").value_or("");
  return app;
}

}  // namespace

void write(JsonWriter& w, const OutdatedApp& a) {
  w.begin_object();
  w.field("name", a.name)
      .field("installed", a.installed)
      .field("available", a.available)
      .field("source", a.source);
  w.end_object();
}

void write(JsonWriter& w, const SoftwareUpdates& u) {
  w.begin_object();
  w.field("os_updates", u.os_updates)
      .field("apps", u.apps)
      .field("cli_packages", u.cli_packages)
      .field("sources", u.sources);
  w.end_object();
}

// An empty list and no list differ here: a successful run without labels means nothing is pending,
// while a failed run without labels means the source did not answer. A failed run that did print a
// label keeps its labels.
std::optional<std::vector<std::string>> parse_softwareupdate(
    const std::optional<std::string>& output, bool succeeded) {
  if (!output) return std::nullopt;
  constexpr std::string_view kLabel = "* Label:";
  std::vector<std::string> labels;
  bool listed = false;
  for (const std::string_view line : trimmed_lines(*output)) {
    if (!line.starts_with(kLabel)) continue;
    listed = true;
    labels.emplace_back(trim(line.substr(kLabel.size())));
  }
  if (!succeeded && !listed) return std::nullopt;
  return labels;
}

std::optional<BrewOutdated> parse_brew_outdated(std::string_view output) {
  const json report = json::parse(output, nullptr, false);
  if (report.is_discarded()) return std::nullopt;
  BrewOutdated outdated;
  // A report without this member, or with another type there, counts as zero formulae and does not
  // fail the parse.
  if (const json* formulae = json_member(report, "formulae"); formulae && formulae->is_array()) {
    outdated.formulae = formulae->size();
  }
  if (const json* casks = json_member(report, "casks"); casks && casks->is_array()) {
    for (const json& cask : *casks) outdated.casks.push_back(cask_app(cask));
  }
  return outdated;
}

std::vector<OutdatedApp> parse_mas_outdated(std::string_view output) {
  std::vector<OutdatedApp> apps;
  for (const std::string_view line : trimmed_lines(output)) {
    // The last " (" starts the versions, so a name may hold parentheses itself. "12 Foo (Beta)
    // (1.0 -> 1.1)" splits into "12 Foo (Beta)" and "1.0 -> 1.1)"; dropping the text up to the
    // first space gives the name "Foo (Beta)". Lines without " (" are skipped.
    const size_t open = line.rfind(" (");
    if (open == std::string_view::npos) continue;
    const std::string_view left = line.substr(0, open);
    const size_t space = left.find(' ');
    const std::string_view name =
        trim(space == std::string_view::npos ? left : left.substr(space + 1));
    std::string_view versions = line.substr(open + 2);
    while (versions.ends_with(')')) versions.remove_suffix(1);
    // Without an arrow, find gives npos, so the substr below takes the whole text as the installed
    // version and the available one stays empty.
    const size_t arrow = versions.find(" -> ");
    apps.push_back({.name = std::string(name),
                    .installed = std::string(versions.substr(0, arrow)),
                    .available = arrow == std::string_view::npos
                                     ? ""
                                     : std::string(versions.substr(arrow + 4)),
                    .source = "appstore"});
  }
  return apps;
}

SoftwareUpdates read_software_updates(const InspectEnv& env) {
  SoftwareUpdates updates;
  const SpawnResult system_run = env.run_update_tool("softwareupdate", {"-l"});
  // An empty label list still enters the source, which lets a reader tell "nothing pending" from
  // "not asked".
  if (auto labels = parse_softwareupdate(timed_output(system_run), system_run.succeeded())) {
    updates.os_updates = std::move(*labels);
    updates.sources.push_back("softwareupdate");
  }

  if (const auto brew = homebrew_program(env, "brew")) {
    // The variable keeps Homebrew from updating itself before it answers, which would lengthen a
    // run that has a time limit.
    const auto output = timed_output(
        env.run_update_tool(*brew, {"outdated", "--json=v2"}, {{"HOMEBREW_NO_AUTO_UPDATE", "1"}}));
    if (const auto outdated = output ? parse_brew_outdated(*output) : std::nullopt) {
      updates.cli_packages = outdated->formulae;
      // This assigns the whole list, so it has to come before the App Store applications are
      // appended below.
      updates.apps = outdated->casks;
      updates.sources.push_back("brew");
    }
  }

  if (const auto mas = homebrew_program(env, "mas")) {
    if (const auto output = timed_output(env.run_update_tool(*mas, {"outdated"}))) {
      for (auto& app : parse_mas_outdated(*output)) updates.apps.push_back(std::move(app));
      updates.sources.push_back("appstore");
    }
  }
  return updates;
}

}  // namespace pralix
