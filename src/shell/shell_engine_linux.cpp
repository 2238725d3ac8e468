/*
 * Writes each engine option into this process's environment, replacing any value already there,
 * and registers its name for leaving out of child environments.
 */
#include "shell/shell_engine_linux.h"

#include <cstdlib>
#include <utility>

#include "util/spawn.h"

namespace pralix {

void set_script_engine_options() {
  constexpr std::pair<const char*, const char*> kSettings[] = {
      {"JSC_useDFGJIT", "false"},
      {"JSC_numberOfGCMarkers", "1"},
  };
  for (const auto& [name, value] : kSettings) {
    setenv(name, value, 1);
    leave_out_of_child_environment(name);
  }
}

}  // namespace pralix
