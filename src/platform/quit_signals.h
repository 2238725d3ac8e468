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

}  // namespace pralix::platform
