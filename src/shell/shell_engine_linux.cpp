#include "shell/shell_engine_linux.h"

#include <cstdlib>

#include "util/spawn.h"

namespace pralix {

void set_script_engine_options() {
  constexpr const char* kName = "JSC_useDFGJIT";
  setenv(kName, "false", 1);
  leave_out_of_child_environment(kName);
}

}  // namespace pralix
