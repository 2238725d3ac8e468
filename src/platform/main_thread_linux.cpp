#include <glib.h>

#include "platform/main_thread.h"

namespace pralix::platform {

// Here the first thread's name is the process's own, which `ps`, `top` and the busiest
// applications of `live_stats` show: it keeps the program's name.
void name_main_thread() {}

bool is_main_thread() {
  return g_main_context_is_owner(g_main_context_default());
}

void queue_on_main_thread(std::function<void()> work) {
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

bool run_on_main_thread(std::function<void()> work) {
  GMainContext* context = g_main_context_default();
  if (g_main_context_is_owner(context)) {
    work();
    return true;
  }
  // A running loop holds its context for as long as it runs; a context that can be taken has
  // no loop that would ever run the work.
  if (g_main_context_acquire(context)) {
    g_main_context_release(context);
    return false;
  }
  queue_on_main_thread(std::move(work));
  return true;
}

}  // namespace pralix::platform
