#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace pralix::testing {

// Sets a file's access and modification times, without following a link.
void set_modified(const std::filesystem::path& path, std::chrono::nanoseconds since_epoch);

// Writes a file (creating its parent folders) modified at the given time, and answers its path.
std::filesystem::path write_dated_file(const std::filesystem::path& path, std::string_view content,
                                       std::chrono::nanoseconds since_epoch);

}  // namespace pralix::testing
