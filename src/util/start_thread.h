#pragma once

#include <functional>
#include <thread>

namespace pralix {

// Starts one thread; throws std::system_error when it cannot. Long runs take a `StartThread` so
// that tests can make a start fail.
using StartThread = std::function<std::thread(std::function<void()>)>;
std::thread start_thread(std::function<void()> body);

}  // namespace pralix
