#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace pralix {

// A pool for work that blocks (tool runs, file scans). It grows a thread whenever no idle one is
// free, so many long bodies can run at once, and lets idle threads go after a while.
class BlockingPool {
 public:
  explicit BlockingPool(size_t max_threads = 512);
  BlockingPool(const BlockingPool&) = delete;
  BlockingPool& operator=(const BlockingPool&) = delete;

  // Queues the job; throws std::system_error when a needed thread cannot be started and no
  // thread is left to take the job.
  void submit(std::function<void()> job);

 private:
  void worker();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  size_t threads_ = 0;
  size_t idle_ = 0;
  const size_t max_threads_;
};

}  // namespace pralix
