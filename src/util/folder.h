#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pralix {

// Whether the path leads to something, following links; false also when the system cannot tell
// (a folder on the way that may not be searched, for one).
bool path_exists(const std::filesystem::path& path);

// The names of a folder's entries in the order the system lists them, without "." and "..";
// nothing when the folder cannot be opened. A read error ends the listing early. Symbolic links
// among the entries are listed as they are, whatever they point to.
std::optional<std::vector<std::string>> list_folder(const std::filesystem::path& folder);

// The same of the folder open on `folder_fd`, which stays the caller's; nothing when it cannot be
// read to its end.
std::optional<std::vector<std::string>> list_open_folder(int folder_fd);

}  // namespace pralix
