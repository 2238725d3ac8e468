#include "lib/app_commands.h"

namespace pralix {

CommandTable build_command_table(AppState& /*state*/) {
  return CommandTable({});
}

}  // namespace pralix
