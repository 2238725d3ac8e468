#pragma once

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace pralix::devicelink {

// Runs a device-link operation to its end on a private single-threaded run-time, on the calling
// thread (inside the blocking work of a command), and answers its result. Nothing outlives the
// call, so the result must hold no connection: those belong to the run-time. Whatever the
// operation left pending when it answered (steps given up at a deadline, see `all_by`) is
// dropped with the run-time, its connections closed. Exceptions of the operation are thrown here.
template <class T>
T run_to_completion(asio::awaitable<T> operation) {
  asio::io_context runtime(1);
  std::optional<T> result;
  std::exception_ptr thrown;
  asio::co_spawn(
      runtime, [&]() -> asio::awaitable<void> { result.emplace(co_await std::move(operation)); },
      [&](std::exception_ptr e) {
        thrown = e;
        runtime.stop();
      });
  runtime.run();
  if (thrown) std::rethrow_exception(thrown);
  return std::move(*result);
}

// Runs `operations` all at once on the caller's executor and answers each one's result in its
// place once all have answered or `deadline` has passed: none for one that had not answered by
// then, or that ended with an exception. The ones left are not waited for: they hold only what
// they own, and end with the run-time (run_to_completion drops them).
template <class T>
asio::awaitable<std::vector<std::optional<T>>> all_by(
    std::vector<asio::awaitable<T>> operations, std::chrono::steady_clock::time_point deadline) {
  struct Gathered {
    std::vector<std::optional<T>> results;
    std::size_t left;
    asio::steady_timer timer;
    bool taken = false;  // the results went to the caller: later answers are dropped
  };
  const auto executor = co_await asio::this_coro::executor;
  const auto gathered = std::make_shared<Gathered>(
      Gathered{std::vector<std::optional<T>>(operations.size()), operations.size(),
               asio::steady_timer(executor, deadline)});
  for (std::size_t i = 0; i < operations.size(); ++i) {
    asio::co_spawn(executor, std::move(operations[i]),
                   [gathered, i](std::exception_ptr thrown, T result) {
                     if (gathered->taken) return;
                     if (!thrown) gathered->results[i] = std::move(result);
                     if (--gathered->left == 0) gathered->timer.cancel();
                   });
  }
  if (gathered->left > 0) {
    // Ends when the last one answers (the wait is cancelled) or at the deadline.
    std::error_code ignored;
    co_await gathered->timer.async_wait(asio::redirect_error(asio::use_awaitable, ignored));
  }
  gathered->taken = true;
  co_return std::move(gathered->results);
}

// One operation by `deadline`: its result, or none.
template <class T>
asio::awaitable<std::optional<T>> by(asio::awaitable<T> operation,
                                     std::chrono::steady_clock::time_point deadline) {
  std::vector<asio::awaitable<T>> one;
  one.push_back(std::move(operation));
  std::vector<std::optional<T>> results = co_await all_by(std::move(one), deadline);
  co_return std::move(results.front());
}

}  // namespace pralix::devicelink
