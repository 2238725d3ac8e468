/*
 * Lists the commands for live figures, opening, revealing, saving and sharing. Each entry joins a
 * name and its argument kinds to a handler that reads the arguments by position, calls the
 * function that does the work and turns its result into JSON text. The order of the argument list
 * therefore has to match the indexes used in the handler.
 */
#include "lib/command_groups.h"
#include "lib/open_system.h"
#include "lib/reveal_file.h"
#include "lib/save_to_downloads.h"
#include "lib/share_airdrop.h"
#include "platform/main_thread.h"
#include "util/json_writer.h"

namespace pralix {

std::vector<Command> window_commands(AppState& state) {
  // Handlers hold references to the state and its opener, not copies, so the state must outlive
  // the returned commands.
  const Opener& opener = state.opener;
  return {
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
      {"share_airdrop",
       Mode::Inline,
       {{"url", ArgKind::Text}},
       [](const Args& a) {
         return to_json(share_airdrop(a.text(0), platform::run_on_main_thread));
       },
       "false"},
  };
}

}  // namespace pralix
