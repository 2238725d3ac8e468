/*
 * Runs block transfers on worker threads while the caller of run takes their outcomes in order.
 * run raises limit_ to open blocks; the threads claim them through next_, transfer with the mutex
 * released and leave each result in a ring of slots, where outcome waits for it. One mutex guards
 * this shared state, which serves one run at a time. Each run ends in drain, which leaves the
 * slots empty for the next.
 */
#include "usb/block_pipeline.h"

#include <algorithm>
#include <utility>

namespace pralix {

BlockPipeline::BlockPipeline(std::size_t depth, std::size_t window)
    : outcomes_(std::max(window, depth)) {
  threads_.reserve(depth);
  try {
    for (std::size_t i = 0; i < depth; ++i) threads_.emplace_back([this] { serve(); });
  } catch (...) {
    // The destructor does not run for a constructor that throws, and destroying a joinable thread
    // terminates the program, so the threads already started are joined here.
    close();
    throw;
  }
}

BlockPipeline::~BlockPipeline() {
  close();
}

void BlockPipeline::close() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  startable_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void BlockPipeline::serve() {
  BlockBuffer buffer;
  std::unique_lock lock(mutex_);
  for (;;) {
    startable_.wait(lock, [&] { return closing_ || next_ < limit_; });
    if (closing_) return;
    const std::uint64_t index = next_++;
    // Counted before the lock is released, so that drain cannot miss a block already claimed.
    ++running_;
    const Transfer& transfer = *transfer_;
    lock.unlock();
    Outcome done{.done = true};
    try {
      done.ok = transfer(index, buffer.span());
    } catch (...) {
      done.failure = std::current_exception();
    }
    lock.lock();
    outcomes_[index % outcomes_.size()] = std::move(done);
    --running_;
    finished_.notify_all();
  }
}

bool BlockPipeline::outcome(std::uint64_t index) {
  std::unique_lock lock(mutex_);
  Outcome& slot = outcomes_[index % outcomes_.size()];
  finished_.wait(lock, [&] { return slot.done; });
  // Emptying the slot clears done, so the later block that shares it is awaited afresh.
  Outcome taken = std::exchange(slot, {});
  if (taken.failure) std::rethrow_exception(taken.failure);
  return taken.ok;
}

void BlockPipeline::drain() {
  std::unique_lock lock(mutex_);
  limit_ = next_;
  finished_.wait(lock, [&] { return running_ == 0; });
  std::fill(outcomes_.begin(), outcomes_.end(), Outcome{});
  transfer_ = nullptr;
}

BlockPipeline::End BlockPipeline::run(std::uint64_t first, std::uint64_t end,
                                      const Transfer& transfer, const std::function<bool()>& go_on,
                                      const std::function<bool(std::uint64_t, bool)>& take) {
  {
    std::lock_guard lock(mutex_);
    transfer_ = &transfer;
    next_ = limit_ = first;
  }
  // Whatever way the run ends, no transfer may outlive it: they use its transfer and fd.
  struct Drain {
    BlockPipeline& pipeline;
    ~Drain() { pipeline.drain(); }
  } drain_at_end{*this};
  for (std::uint64_t index = first; index < end; ++index) {
    if (!go_on()) return End::halted;
    std::uint64_t opened = 0;
    {
      std::lock_guard lock(mutex_);
      // With 32 slots and block 5 awaited, blocks up to 36 may start; block 37 would overwrite
      // slot 5 before it is taken.
      const std::uint64_t limit = std::min<std::uint64_t>(end, index + outcomes_.size());
      opened = limit - limit_;  // the limit only grows during a run
      limit_ = limit;
    }
    // Mostly one more block may start: waking every idle thread for it costs more than it moves.
    if (opened == 1) {
      startable_.notify_one();
    } else if (opened > 1) {
      startable_.notify_all();
    }
    const bool ok = outcome(index);
    if (!take(index, ok)) return End::stopped;
  }
  return End::finished;
}

}  // namespace pralix
