/*
 * Reads environment variables into strings of their own, so a later change to the environment
 * leaves the caller's value alone.
 */
#include "util/environment.h"

#include <stdlib.h>

namespace pralix {

std::optional<std::string> env_value(const char* name) {
  const char* value = getenv(name);
  if (value == nullptr) return std::nullopt;
  return value;
}

std::optional<std::string> nonempty_env(const char* name) {
  auto value = env_value(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace pralix
