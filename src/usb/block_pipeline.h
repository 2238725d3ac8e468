#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "usb/block_buffer.h"

namespace pralix {

// Keeps several block transfers of one file in flight at once, so that a drive sees a queue of
// requests instead of one at a time, while their outcomes are still taken one by one in block
// order on the calling thread. Each of its threads owns one aligned block buffer.
class BlockPipeline {
 public:
  // Moves block `index` with `buffer` (fills and writes it, or reads and checks it); true when it
  // went well. Runs on the pipeline's threads, several at once.
  using Transfer = std::function<bool(std::uint64_t index, std::span<std::uint8_t> buffer)>;

  enum class End {
    finished,  // every block was taken
    halted,    // `go_on` answered false before a block
    stopped,   // `take` answered false
  };

  // `depth` transfers at a time; outcomes are kept for up to `window` blocks ahead of the one
  // being taken, so that one slow block does not hold the others up.
  BlockPipeline(std::size_t depth, std::size_t window);
  ~BlockPipeline();
  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;

  // Transfers the blocks first … end − 1, at most `depth` at a time, started in their order.
  // Before each block's outcome is awaited `go_on` is asked, as a one-at-a-time loop would ask it
  // before starting the block; then `take(index, ok)` gets the outcome. No block is started once
  // `go_on` or `take` answered false, and the outcomes of blocks started by then are dropped, so
  // the blocks taken are exactly those that the one-at-a-time loop would have taken.
  // Returns only when no transfer runs any more; an exception of a transfer is thrown here.
  End run(std::uint64_t first, std::uint64_t end, const Transfer& transfer,
          const std::function<bool()>& go_on,
          const std::function<bool(std::uint64_t index, bool ok)>& take);

 private:
  struct Outcome {
    bool done = false;
    bool ok = false;
    std::exception_ptr failure;
  };

  void serve();
  // The outcome of block `index`, once its transfer is done; throws what the transfer threw.
  bool outcome(std::uint64_t index);
  void drain();  // starts nothing more and waits for the running transfers
  void close();  // ends and joins the threads

  std::vector<Outcome> outcomes_;  // block i at i % window
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable startable_;
  std::condition_variable finished_;
  const Transfer* transfer_ = nullptr;
  std::uint64_t next_ = 0;   // the next block to start
  std::uint64_t limit_ = 0;  // blocks below this one may start
  std::size_t running_ = 0;
  bool closing_ = false;
};

}  // namespace pralix
