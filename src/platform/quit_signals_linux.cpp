#include <glib-unix.h>

#include <csignal>

#include "platform/quit_signals.h"

namespace pralix::platform {

QuitSignals::QuitSignals(std::function<void()> on_signal) : on_signal_(std::move(on_signal)) {
  for (const int signal : {SIGINT, SIGTERM}) {
    sources_.push_back(g_unix_signal_add(
        signal,
        +[](gpointer data) -> gboolean {
          (*static_cast<std::function<void()>*>(data))();
          return G_SOURCE_CONTINUE;
        },
        &on_signal_));
  }
}

// Once the last source of a signal is gone, GLib gives the signal its default action back.
QuitSignals::~QuitSignals() {
  for (const unsigned source : sources_) g_source_remove(source);
}

void ignore_quit_signals() {
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, SIG_IGN);
}

}  // namespace pralix::platform
