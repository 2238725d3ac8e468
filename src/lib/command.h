#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/args.h"

namespace pralix {

// INLINE runs on the calling (main) thread before dispatch returns; TASK+POOL starts a task that
// moves the body to the blocking pool; TASK runs the body on the task itself.
enum class Mode { Inline, TaskPool, Task };

struct Command {
  std::string_view name;
  Mode mode;
  std::vector<ArgSpec> args;
  // The body answers its result as JSON text.
  std::function<std::string(const Args&)> body;
  // What the call answers when the body ends abnormally: the empty value of its result type.
  std::string fallback;
};

}  // namespace pralix
