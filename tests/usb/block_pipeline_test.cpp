#include "usb/block_pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace pralix {
namespace {

using namespace std::chrono_literals;

// Counts the transfers that run at once, and lets a transfer wait until others have begun or
// finished.
class Drive {
 public:
  void begin(std::uint64_t index) {
    std::lock_guard lock(mutex_);
    most_at_once_ = std::max(most_at_once_, ++running_);
    begun_.push_back(index);
    changed_.notify_all();
  }
  void end(std::uint64_t index) {
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    finish(index);
  }
  void finish(std::uint64_t index) {
    std::lock_guard lock(mutex_);
    finished_.push_back(index);
    changed_.notify_all();
  }
  // Wait (at most 30 s) until block `index` has begun or finished.
  bool wait_begun(std::uint64_t index) { return wait_for(begun_, index); }
  bool wait_finished(std::uint64_t index) { return wait_for(finished_, index); }
  int running() {
    std::lock_guard lock(mutex_);
    return running_;
  }
  int most_at_once() {
    std::lock_guard lock(mutex_);
    return most_at_once_;
  }
  std::vector<std::uint64_t> finished() {
    std::lock_guard lock(mutex_);
    return finished_;
  }

 private:
  bool wait_for(const std::vector<std::uint64_t>& seen, std::uint64_t index) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(
        lock, 30s, [&] { return std::find(seen.begin(), seen.end(), index) != seen.end(); });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  int running_ = 0;
  int most_at_once_ = 0;
  std::vector<std::uint64_t> begun_;
  std::vector<std::uint64_t> finished_;
};

using Taken = std::vector<std::pair<std::uint64_t, bool>>;

TEST(BlockPipeline, BlocksFinishingOutOfOrderAreTakenInOrder) {
  BlockPipeline pipeline(4, 8);
  Drive drive;
  Taken taken;
  // Block 3 begins while block 0 is running, block 0 comes back only after block 3 has, and
  // blocks 1 and 4 are bad.
  const auto end = pipeline.run(
      0, 6,
      [&](std::uint64_t l, std::span<std::uint8_t> buffer) {
        drive.begin(l);
        EXPECT_EQ(buffer.size(), kVerifyBlockBytes);
        const bool waited = (l != 3 || drive.wait_begun(0)) && (l != 0 || drive.wait_finished(3));
        drive.end(l);
        return waited && l != 1 && l != 4;
      },
      [] { return true; },
      [&](std::uint64_t l, bool ok) {
        taken.emplace_back(l, ok);
        return true;
      });
  EXPECT_EQ(end, BlockPipeline::End::finished);
  EXPECT_EQ(taken, (Taken{{0, true}, {1, false}, {2, true}, {3, true}, {4, false}, {5, true}}));
  EXPECT_GE(drive.most_at_once(), 2);
  EXPECT_LE(drive.most_at_once(), 4);
  const auto finished = drive.finished();
  EXPECT_LT(std::find(finished.begin(), finished.end(), 3),
            std::find(finished.begin(), finished.end(), 0));
}

TEST(BlockPipeline, ALongRunThroughANarrowWindowTakesEveryBlockOnce) {
  // After the first burst each outcome taken lets one more block start, which wakes one thread:
  // none may be left waiting for a start that nobody announces.
  constexpr std::uint64_t kBlocks = 2000;
  constexpr std::uint64_t kWindow = 5;
  BlockPipeline pipeline(4, kWindow);
  std::atomic<std::uint64_t> taken_count = 0;
  std::atomic<bool> past_window = false;
  std::vector<std::uint64_t> started(kBlocks, 0);
  Taken taken;
  const auto end = pipeline.run(
      0, kBlocks,
      [&](std::uint64_t l, std::span<std::uint8_t>) {
        ++started[l];  // each block has one thread only, so no two threads touch one count
        if (l >= taken_count + kWindow) past_window = true;
        return l % 7 != 3;
      },
      [] { return true; },
      [&](std::uint64_t l, bool ok) {
        taken.emplace_back(l, ok);
        ++taken_count;
        return true;
      });
  EXPECT_EQ(end, BlockPipeline::End::finished);
  ASSERT_EQ(taken.size(), kBlocks);
  for (std::uint64_t l = 0; l < kBlocks; ++l) {
    EXPECT_EQ(taken[l], std::make_pair(l, l % 7 != 3)) << l;
    EXPECT_EQ(started[l], 1u) << l;
  }
  EXPECT_FALSE(past_window);
}

TEST(BlockPipeline, AStopTakesNothingMoreAndWaitsForWhatIsInFlight) {
  // The run is stopped by `take` at a failed block, or halted by `go_on` before block 3, while
  // later blocks are still running; either way nothing after that is taken or left running.
  struct Case {
    const char* name;
    BlockPipeline::End end;
    Taken taken;
  };
  const Case cases[] = {
      {"a failed block", BlockPipeline::End::stopped, {{0, true}, {1, true}, {2, false}}},
      {"a cancel", BlockPipeline::End::halted, {{0, true}, {1, true}, {2, true}}},
  };
  BlockPipeline pipeline(3, 6);  // one pipeline for both runs, as for the files of one test
  for (const Case& c : cases) {
    Drive drive;
    Drive taking;  // the blocks taken so far, for the transfers to wait on
    Taken taken;
    std::atomic<std::uint64_t> highest = 0;
    const bool cancel = c.end == BlockPipeline::End::halted;
    const auto end = pipeline.run(
        0, 100,
        [&](std::uint64_t l, std::span<std::uint8_t>) {
          drive.begin(l);
          highest = std::max<std::uint64_t>(highest, l);
          // A later block that started is still running when block 2 is taken.
          if (l == 3) taking.wait_finished(2);
          drive.end(l);
          return cancel || l != 2;
        },
        [&] { return !cancel || taken.size() < 3; },
        [&](std::uint64_t l, bool ok) {
          taken.emplace_back(l, ok);
          taking.finish(l);
          return ok;
        });
    EXPECT_EQ(end, c.end) << c.name;
    EXPECT_EQ(taken, c.taken) << c.name;
    EXPECT_EQ(drive.running(), 0) << c.name;
    EXPECT_LT(highest, 2u + 6u) << c.name << ": started past the outcome window";
  }
}

TEST(BlockPipeline, ATransferThatThrowsEndsTheRunWithItsErrorOnceAllHaveFinished) {
  BlockPipeline pipeline(4, 4);
  Drive drive;
  Taken taken;
  EXPECT_THROW(pipeline.run(
                   0, 8,
                   [&](std::uint64_t l, std::span<std::uint8_t>) -> bool {
                     drive.begin(l);
                     drive.end(l);
                     if (l == 1) throw std::runtime_error("drive gone");
                     return true;
                   },
                   [] { return true; },
                   [&](std::uint64_t l, bool ok) {
                     taken.emplace_back(l, ok);
                     return true;
                   }),
               std::runtime_error);
  EXPECT_EQ(taken, (Taken{{0, true}}));
  EXPECT_EQ(drive.running(), 0);
  // The pipeline is whole again afterwards.
  Taken again;
  EXPECT_EQ(
      pipeline.run(
          8, 10, [](std::uint64_t, std::span<std::uint8_t>) { return true; }, [] { return true; },
          [&](std::uint64_t l, bool ok) {
            again.emplace_back(l, ok);
            return true;
          }),
      BlockPipeline::End::finished);
  EXPECT_EQ(again, (Taken{{8, true}, {9, true}}));
}

}  // namespace
}  // namespace pralix
