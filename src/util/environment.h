#pragma once

#include <optional>
#include <string>

namespace pralix {

// An environment variable's bytes, possibly empty; none when it is unset.
std::optional<std::string> env_value(const char* name);

// An environment variable's bytes; none when it is unset or empty, as a folder named by an empty
// variable is no folder at all.
std::optional<std::string> nonempty_env(const char* name);

}  // namespace pralix
