#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pralix {

// The candidate names for a file: the name itself first (n = 1), then the stem with " (n)" and
// the extension for n = 2, 3, ...; the extension runs from the name's last ".".
std::string numbered_name(std::string_view file_name, std::uint64_t n);

// Whether something stands at a path, by its file status (following symbolic links).
bool taken_by_status(const std::string& path);

// Writes the content to a new file in the folder under the first free numbered name and
// answers its path. The search asks `taken`; the exclusive create then decides, moving on past
// anything that stands there after all, so no file is ever replaced and no link followed. A
// file left half-written by a failed write is removed. None on any failure.
std::optional<std::string> write_new_file(
    const std::string& folder, std::string_view file_name, std::string_view content,
    const std::function<bool(const std::string&)>& taken = taken_by_status);

// Saves the content into the user's Downloads folder under the last component of `name`,
// numbered so that nothing is overwritten; answers the saved file's path, or none.
std::optional<std::string> save_to_downloads(std::string_view name, std::string_view content);

}  // namespace pralix
