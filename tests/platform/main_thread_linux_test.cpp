/*
 * Checks when run_on_main_thread accepts work and on which thread it runs. The main thread here is
 * whichever thread owns GLib's default context, so the tests choose it by acquiring that context
 * or running a loop on it.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/main_thread.h"

namespace pralix::platform {
namespace {

TEST(MainThread, WithoutAnEventLoopNothingIsHandedOver) {
  bool ran = false;
  EXPECT_FALSE(is_main_thread());
  EXPECT_FALSE(run_on_main_thread([&ran] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST(MainThread, OnTheMainThreadTheWorkRunsBeforeReturning) {
  GMainContext* context = g_main_context_default();
  ASSERT_TRUE(g_main_context_acquire(context));
  bool ran_here = false;
  EXPECT_TRUE(run_on_main_thread([&ran_here] { ran_here = is_main_thread(); }));
  EXPECT_TRUE(ran_here);
  g_main_context_release(context);
}

TEST(MainThread, FromAnotherThreadTheWorkWaitsForTheLoop) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::thread main([loop] { g_main_loop_run(loop); });
  while (!g_main_loop_is_running(loop)) std::this_thread::yield();
  // Running is set before the loop holds its context; the context then stays held.
  while (g_main_context_acquire(g_main_context_default())) {
    // Acquiring succeeded, so the loop's thread does not own the context yet; give it back and try
    // again.
    g_main_context_release(g_main_context_default());
    std::this_thread::yield();
  }

  std::atomic<bool> on_loop = false;
  EXPECT_TRUE(run_on_main_thread([&on_loop, loop] {
    on_loop = is_main_thread();
    // Quitting from inside the work means join() returns only after the work has run, so on_loop
    // is final when it is read.
    g_main_loop_quit(loop);
  }));
  main.join();
  EXPECT_TRUE(on_loop);
  g_main_loop_unref(loop);
}

}  // namespace
}  // namespace pralix::platform
