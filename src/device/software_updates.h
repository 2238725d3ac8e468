#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/inspect_env.h"
#include "util/json_writer.h"

namespace pralix {

struct OutdatedApp {
  std::string name;
  std::string installed;
  std::string available;
  std::string source;  // "brew" or "appstore"
};

// What waits to be updated. Nothing is optional: what was not read stays empty or 0.
struct SoftwareUpdates {
  std::vector<std::string> os_updates;  // labels of pending system updates
  std::vector<OutdatedApp> apps;        // Homebrew casks first, then App Store applications
  std::uint64_t cli_packages = 0;       // outdated Homebrew formulae
  // The sources that answered, in the order "softwareupdate", "brew", "appstore".
  std::vector<std::string> sources;
};

void write(JsonWriter& w, const OutdatedApp& a);
void write(JsonWriter& w, const SoftwareUpdates& u);

// The labels of `softwareupdate -l`; nothing when the source did not answer: no output (it did
// not start or ran past its limit), or a failed run without a single "* Label:" line, which is
// how an offline Mac answers.
std::optional<std::vector<std::string>> parse_softwareupdate(
    const std::optional<std::string>& output, bool succeeded);

struct BrewOutdated {
  std::uint64_t formulae = 0;
  std::vector<OutdatedApp> casks;
};

// `brew outdated --json=v2`; nothing when the output is not one JSON value.
std::optional<BrewOutdated> parse_brew_outdated(std::string_view output);

// The applications of `mas outdated`, lines such as "497799835 Xcode (15.0 -> 15.1)".
std::vector<OutdatedApp> parse_mas_outdated(std::string_view output);

SoftwareUpdates read_software_updates(const InspectEnv& env);

}  // namespace pralix
