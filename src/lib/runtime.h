#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/awaitable.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>
#include <functional>
#include <memory>
#include <string>

#include "lib/blocking_pool.h"

namespace pralix {

// The process-wide asynchronous run-time of the command tasks: worker threads for the tasks and
// a pool for their blocking bodies. Made on first use and kept until the process ends, so a
// body still blocked in a tool run never holds up the exit.
class Runtime {
 public:
  static Runtime& instance();

  asio::thread_pool::executor_type executor() { return workers_.get_executor(); }
  BlockingPool& blocking_pool() { return blocking_; }

 private:
  Runtime();
  asio::thread_pool workers_;
  BlockingPool blocking_;
};

// Runs `work` on the blocking pool and resumes the awaiting task with its answer. When the pool
// cannot take the job, the task resumes with `on_refused` instead.
asio::awaitable<std::string> on_blocking_pool(std::function<std::string()> work,
                                              std::string on_refused);

}  // namespace pralix
