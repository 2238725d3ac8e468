/*
 * Runs blocking jobs on detached threads that share one queue, with mutex_ guarding the queue and
 * both counters. submit wakes an idle worker or starts a new one.
 */
#include "lib/blocking_pool.h"

#include <chrono>
#include <system_error>
#include <thread>

namespace pralix {

namespace {
constexpr auto kIdleLifetime = std::chrono::seconds(10);
}

BlockingPool::BlockingPool(size_t max_threads) : max_threads_(max_threads) {}

void BlockingPool::submit(std::function<void()> job) {
  std::unique_lock lock(mutex_);
  jobs_.push_back(std::move(job));
  // Jobs queued earlier already claim an idle thread each. With 2 idle and 2 queued, 2 > 1 wakes
  // one; with 1 idle, 1 > 1 fails and a thread is started.
  if (idle_ > jobs_.size() - 1) {
    wake_.notify_one();
    return;
  }
  if (threads_ >= max_threads_) return;  // a busy thread takes it when it is free
  try {
    std::thread(&BlockingPool::worker, this).detach();
    // Counting after the start is sound because the new worker first waits for the lock held here.
    ++threads_;
  } catch (const std::system_error&) {
    // With other threads alive the job stays queued for one of them.
    if (threads_ == 0) {
      jobs_.pop_back();
      throw;
    }
  }
}

void BlockingPool::worker() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    const bool got_work = wake_.wait_for(lock, kIdleLifetime, [this] { return !jobs_.empty(); });
    --idle_;
    if (!got_work) {
      --threads_;
      return;
    }
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    // Released while the job runs so that others can submit and take work.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace pralix
