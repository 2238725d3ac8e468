#pragma once

#include <functional>
#include <vector>

namespace pralix::platform {

// Turns SIGINT and SIGTERM into calls of `on_signal` on the main thread's event loop, for as
// long as it lives. The process's handlers stay in place until then: a signal that arrives while
// the main thread is busy elsewhere, such as a quit's cleanup, is noted instead of ending the
// process.
class QuitSignals {
 public:
  explicit QuitSignals(std::function<void()> on_signal);
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

 private:
  std::function<void()> on_signal_;
  std::vector<unsigned> sources_;
};

// From here to the process's end SIGINT and SIGTERM change nothing, so that a signal arriving
// after a quit's cleanup, while the process returns, cannot end it with a signal's status. Called
// once the last QuitSignals is gone (GLib then gives the signals their default action back) and
// no further program is started, as programs started later would inherit it.
void ignore_quit_signals();

}  // namespace pralix::platform
