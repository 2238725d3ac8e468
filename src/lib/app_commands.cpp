#include "lib/app_commands.h"

#include "crashes/system_crashes.h"
#include "lib/open_system.h"
#include "lib/reveal_file.h"
#include "lib/save_to_downloads.h"
#include "util/json_writer.h"

namespace pralix {

CommandTable build_command_table(AppState& state) {
  const Opener& opener = state.opener;
  return CommandTable({
      {"live_stats",
       Mode::Inline,
       {},
       [&state](const Args&) { return to_json(state.live.sample()); },
       to_json(LiveStats{})},
      {"open_system",
       Mode::Inline,
       {{"target", ArgKind::Text}},
       [&opener](const Args& a) { return to_json(open_system(a.text(0), opener)); },
       "false"},
      {"reveal_file",
       Mode::Inline,
       {{"path", ArgKind::Text}},
       [&opener](const Args& a) { return to_json(reveal_file(a.text(0), opener)); },
       "false"},
      {"save_to_downloads",
       Mode::Inline,
       {{"name", ArgKind::Text}, {"content", ArgKind::Text}},
       [](const Args& a) { return to_json(save_to_downloads(a.text(0), a.text(1))); },
       "null"},
      {"system_crashes",
       Mode::TaskPool,
       {},
       [](const Args&) { return to_json(system_crashes()); },
       to_json(CrashSummary{})},
  });
}

}  // namespace pralix
