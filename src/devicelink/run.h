#pragma once

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <exception>
#include <optional>

namespace pralix::devicelink {

// Runs a device-link operation to its end on a private single-threaded run-time, on the calling
// thread (inside the blocking work of a command), and answers its result. Nothing outlives the
// call, so the result must hold no connection: those belong to the run-time. Exceptions of the
// operation are thrown here.
template <class T>
T run_to_completion(asio::awaitable<T> operation) {
  asio::io_context runtime(1);
  std::optional<T> result;
  std::exception_ptr thrown;
  asio::co_spawn(
      runtime, [&]() -> asio::awaitable<void> { result.emplace(co_await std::move(operation)); },
      [&](std::exception_ptr e) { thrown = e; });
  runtime.run();
  if (thrown) std::rethrow_exception(thrown);
  return std::move(*result);
}

}  // namespace pralix::devicelink
