#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "lib/bridge_call.h"

namespace pralix::testing {

// A reply channel that records its answers and lets a test wait for the first one.
class RecordingReply : public ReplyChannel {
 public:
  struct Answer {
    bool ok;
    std::string text;  // JSON text when ok, the error text otherwise
  };

  void resolve(std::string json_text) override { record({true, std::move(json_text)}); }
  void reject(std::string error_text) override { record({false, std::move(error_text)}); }

  std::optional<Answer> wait(std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, limit, [this] { return answer_.has_value(); });
    return answer_;
  }
  int answers() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  void record(Answer a) {
    std::lock_guard lock(mutex_);
    if (!answer_) answer_ = std::move(a);
    ++count_;
    done_.notify_all();
  }

  std::mutex mutex_;
  std::condition_variable done_;
  std::optional<Answer> answer_;
  int count_ = 0;
};

// Builds a call whose answers land in the returned recorder.
inline std::pair<BridgeCall, std::shared_ptr<RecordingReply>> make_call(std::string command,
                                                                        CallBody body) {
  auto recorder = std::make_shared<RecordingReply>();
  return {BridgeCall{std::move(command), std::move(body), Reply(recorder)}, recorder};
}

}  // namespace pralix::testing
