#pragma once

#include <functional>

namespace pralix::platform {

// The main thread is the one that runs the event loop on the default GLib main context: the
// thread where the shell, and the test host, answer the page.

// Names the calling thread, the process's first, "main" where the system keeps thread names
// apart from the process's name.
void name_main_thread();

// True on the thread that runs the event loop now.
bool is_main_thread();

// Queues `work` for the event loop; it never runs in place, even when the caller could take the
// loop's context for a moment.
void queue_on_main_thread(std::function<void()> work);

// Hands `work` to the main thread: on the main thread itself it runs at once, before this
// returns; from another thread it is queued for the running event loop. False, with `work`
// dropped unrun, when no event loop runs to take it.
bool run_on_main_thread(std::function<void()> work);

}  // namespace pralix::platform
