/*
 * Lets a coroutine wait for blocking work without holding a worker thread. The awaiting task is
 * suspended, its work runs on the blocking pool, and the answer is posted back to the executor the
 * task came from, so the task goes on there and not on a pool thread.
 */
#include "lib/runtime.h"

#include <algorithm>
#include <asio/this_coro.hpp>
#include <thread>

namespace pralix {

// hardware_concurrency may answer 0 when the count is unknown; the result is then 2 workers.
Runtime::Runtime() : workers_(std::max(2u, std::thread::hardware_concurrency())) {}

Runtime& Runtime::instance() {
  static Runtime* runtime = new Runtime();
  return *runtime;
}

asio::awaitable<std::string> on_blocking_pool(std::function<std::string()> work,
                                              std::string on_refused) {
  auto executor = co_await asio::this_coro::executor;
  co_return co_await asio::async_initiate<const asio::use_awaitable_t<>, void(std::string)>(
      [&](auto handler) {
        // The handler can only be moved, yet resume is copied into the job and also kept for the
        // catch below, so both reach it through one shared holder.
        auto shared = std::make_shared<decltype(handler)>(std::move(handler));
        auto resume = [executor, shared](std::string answer) {
          asio::post(executor, [shared, answer = std::move(answer)]() mutable {
            (*shared)(std::move(answer));
          });
        };
        try {
          Runtime::instance().blocking_pool().submit(
              [work = std::move(work), resume] { resume(work()); });
        } catch (...) {
          resume(std::move(on_refused));
        }
      },
      asio::use_awaitable);
}

}  // namespace pralix
