#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pralix {

// The value after `key` and its colons on the first line of `text` that begins with `key` once
// trimmed (a prefix match), trimmed; nothing when no line begins with it.
std::optional<std::string> find_profiler_value(std::string_view text, std::string_view key);

// For a piece that begins with `key` (a prefix match): what follows the key and the colons right
// after it, trimmed; nothing for a piece that does not begin with it.
std::optional<std::string_view> value_after_key(std::string_view piece, std::string_view key);

}  // namespace pralix
