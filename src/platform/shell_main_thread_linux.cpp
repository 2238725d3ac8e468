#include "platform/main_thread.h"
#include "platform/shell_main_thread.h"

namespace pralix {

// Always queued, never run in place: another thread may acquire an idle context for a moment
// (g_main_context_invoke does so), and the toolkit's objects must only be touched by the thread
// that runs the event loop.
void on_main_thread(std::function<void()> work) {
  platform::queue_on_main_thread(std::move(work));
}

}  // namespace pralix
