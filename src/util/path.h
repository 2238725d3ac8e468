#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pralix {

// The components of a path: a leading "/" is a component of its own, repeated separators count
// as one, a "." is kept only when it stands first, and a trailing "/" is ignored.
std::vector<std::string_view> path_components(std::string_view path);

// The path's last component when it names something: none for "", "/", "." or a path ending
// in "..".
std::optional<std::string_view> last_component(std::string_view path);

// The folder and the name with exactly one "/" between them; a bare name for an empty folder.
std::string join_path(std::string_view folder, std::string_view name);

}  // namespace pralix
