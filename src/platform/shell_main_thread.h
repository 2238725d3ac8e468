#pragma once

#include <functional>

namespace pralix {

// Queues `work` for the thread that runs the default GLib main context: the
// thread where the shell, and the test host, answer the page.
void on_main_thread(std::function<void()> work);

}  // namespace pralix
