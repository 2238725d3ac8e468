#include "util/environment.h"

#include <stdlib.h>

namespace pralix {

std::optional<std::string> nonempty_env(const char* name) {
  const char* value = getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return value;
}

}  // namespace pralix
