#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pralix {

// Whether the path leads to something, following links; nothing when the system cannot tell (a
// folder on the way that may not be searched, a loop of links).
std::optional<bool> path_found(const std::filesystem::path& path);

// The same, where a path the system cannot tell of counts as missing.
bool path_exists(const std::filesystem::path& path);

// A file's bytes; "" when there is no such file, nothing when it is there but cannot be read.
std::optional<std::string> read_file_if_any(const std::filesystem::path& path);

// The names of a folder's entries in the order the system lists them, without "." and "..";
// nothing when the folder cannot be opened. A read error ends the listing early. Symbolic links
// among the entries are listed as they are, whatever they point to.
std::optional<std::vector<std::string>> list_folder(const std::filesystem::path& folder);

// The same of the folder open on `folder_fd`, which stays the caller's; nothing when it cannot be
// read to its end.
std::optional<std::vector<std::string>> list_open_folder(int folder_fd);

}  // namespace pralix
