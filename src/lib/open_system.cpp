/*
 * Turns a keyword from the page into a folder or settings address and hands that to the opener.
 * The page's text selects an entry but never becomes part of the address, so an unknown keyword
 * opens nothing.
 */
#include "lib/open_system.h"

#include <array>
#include <utility>

#include "util/environment.h"
#include "util/path.h"

namespace pralix {
namespace {

// Keywords are compared exactly and with case. The array's size is part of its type, so it must
// grow along with a new entry.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kFixedTargets = {{
    {"apps", "/Applications"},
    {"storage", "x-apple.systempreferences:com.apple.settings.Storage"},
    {"startup", "x-apple.systempreferences:com.apple.LoginItems-Settings.extension"},
    {"appleid", "x-apple.systempreferences:com.apple.systempreferences.AppleIDSettings"},
    {"devicemgmt", "x-apple.systempreferences:com.apple.Profiles-Settings.extension"},
}};

}  // namespace

std::optional<std::string> open_system_target(std::string_view keyword,
                                              const std::optional<std::string>& home) {
  // The Trash is kept out of the table because its path depends on the home folder: with
  // "/Users/me" it is the ".Trash" folder in there.
  if (keyword == "trash") {
    if (!home) return std::nullopt;
    return join_path(*home, ".Trash");
  }
  for (const auto& [name, target] : kFixedTargets) {
    if (name == keyword) return std::string(target);
  }
  return std::nullopt;
}

bool open_system(std::string_view keyword, const Opener& opener) {
  const auto target = open_system_target(keyword, nonempty_env("HOME"));
  // The opener is not called when there is no target.
  return target && opener.open(*target);
}

}  // namespace pralix
