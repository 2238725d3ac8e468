#include "lib/app_commands.h"

#include "util/json_writer.h"

namespace pralix {

CommandTable build_command_table(AppState& state) {
  return CommandTable({
      {"live_stats",
       Mode::Inline,
       {},
       [&state](const Args&) { return to_json(state.live.sample()); },
       to_json(LiveStats{})},
  });
}

}  // namespace pralix
