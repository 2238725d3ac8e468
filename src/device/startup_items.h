#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "inspect/inspect_env.h"
#include "util/json_writer.h"

namespace pralix {

// One launch agent or daemon: a property list in one of the launch folders.
struct StartupItem {
  std::string name;      // the file name without ".plist", invalid UTF-8 replaced by U+FFFD
  std::string location;  // "user", "all" or "system": the folder it was found in
};

void write(JsonWriter& w, const StartupItem& item);

// The items among a launch folder's entry names, in their order: every name that ends with
// ".plist" (case-sensitive), whatever kind of entry it is.
std::vector<StartupItem> startup_items_in(const std::vector<std::string>& names,
                                          std::string_view location);

// By name as bytes (so upper case first), keeping the order of equal names.
void sort_startup_items(std::vector<StartupItem>& items);

// The launch folders' items, sorted: the home folder's LaunchAgents ("user"), then
// /Library/LaunchAgents ("all") and /Library/LaunchDaemons ("system"). Only the listings are
// read; a folder that cannot be listed adds nothing.
std::vector<StartupItem> read_startup_items(const InspectEnv& env);

}  // namespace pralix
