#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/opener.h"

namespace pralix {

// What the opener is given for a keyword of the page: a folder or a settings pane. None for a
// keyword not in the table, and for the Trash when there is no home folder.
std::optional<std::string> open_system_target(std::string_view keyword,
                                              const std::optional<std::string>& home);

// Opens the place the keyword names; false when there is none or the opener fails.
bool open_system(std::string_view keyword, const Opener& opener);

}  // namespace pralix
