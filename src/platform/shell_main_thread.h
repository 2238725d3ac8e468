#pragma once

#include <functional>

namespace pralix {

// Runs `work` on the thread of the default GLib main context (at once when already there): the
// thread where the shell, and the test host, answer the page.
void on_main_thread(std::function<void()> work);

}  // namespace pralix
