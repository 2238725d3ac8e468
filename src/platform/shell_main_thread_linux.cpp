#include <glib.h>

#include "platform/shell_main_thread.h"

namespace pralix {

// Always queued on the default main context, never run in place: another thread may acquire an
// idle context for a moment (g_main_context_invoke does so), and the toolkit's objects must only
// be touched by the thread that runs the event loop.
void on_main_thread(std::function<void()> work) {
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(work)),
      [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

}  // namespace pralix
