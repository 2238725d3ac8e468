/*
 * Starts a thread that takes over the given callable by move.
 */
#include "util/start_thread.h"

namespace pralix {

std::thread start_thread(std::function<void()> body) {
  return std::thread(std::move(body));
}

}  // namespace pralix
