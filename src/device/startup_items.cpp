/*
 * Lists launch agents and daemons by the file names in three launch folders, without opening the
 * files. Each folder's names are filtered and tagged with a location, joined in folder order, and
 * sorted once at the end.
 */
#include "device/startup_items.h"

#include <algorithm>
#include <optional>

#include "util/folder.h"
#include "util/utf8.h"

namespace pralix {

void write(JsonWriter& w, const StartupItem& item) {
  w.begin_object();
  w.field("name", item.name).field("location", item.location);
  w.end_object();
}

std::vector<StartupItem> startup_items_in(const std::vector<std::string>& names,
                                          std::string_view location) {
  constexpr std::string_view kEnding = ".plist";
  std::vector<StartupItem> items;
  for (std::string_view name : names) {
    if (!name.ends_with(kEnding)) continue;
    // "com.example.helper.plist" becomes "com.example.helper"; the ending is cut before the UTF-8
    // repair, so the repair sees only the name itself.
    name.remove_suffix(kEnding.size());
    items.push_back({to_valid_utf8(name), std::string(location)});
  }
  return items;
}

// Stability matters when one name occurs in several folders: the entries stay in the order user,
// all, system in which they were gathered.
void sort_startup_items(std::vector<StartupItem>& items) {
  // Text comparison of std::string is by unsigned bytes.
  std::stable_sort(items.begin(), items.end(),
                   [](const StartupItem& a, const StartupItem& b) { return a.name < b.name; });
}

std::vector<StartupItem> read_startup_items(const InspectEnv& env) {
  const std::pair<std::optional<std::string>, std::string_view> folders[] = {
      {env.in_home("Library/LaunchAgents"), "user"},
      {"/Library/LaunchAgents", "all"},
      {"/Library/LaunchDaemons", "system"},
  };
  std::vector<StartupItem> items;
  for (const auto& [folder, location] : folders) {
    // Without a home folder path the user's agents are skipped and the two system-wide folders are
    // still read.
    if (!folder) continue;
    const auto names = list_folder(env.file(*folder));
    if (!names) continue;
    for (auto& item : startup_items_in(*names, location)) items.push_back(std::move(item));
  }
  sort_startup_items(items);
  return items;
}

}  // namespace pralix
