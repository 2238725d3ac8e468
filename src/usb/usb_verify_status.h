#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "util/json_writer.h"

namespace pralix {

// Where the write and verify test stands; one for the whole process.
struct UsbVerifyStatus {
  bool running = false;
  std::string mount;
  std::string phase;  // "", "write", "read", "done", "error" or "cancelled"
  std::uint64_t target_bytes = 0;
  std::uint64_t written_bytes = 0;
  std::uint64_t verified_bytes = 0;
  std::uint64_t bad_bytes = 0;
  std::optional<std::uint64_t> first_bad_at;
  std::optional<double> write_mbs;
  std::optional<double> read_mbs;
  std::optional<std::string> error;
};

void write(JsonWriter& w, const UsbVerifyStatus& s);

// The status record behind its lock, and the cancel flag beside it. A change that ends with an
// exception while it holds the lock leaves the record broken for good: readers then get the
// initial record and changes are refused, since no field of it can be trusted any more.
class UsbVerifyState {
 public:
  // A copy of the record taken under the lock; the initial record once it is broken.
  UsbVerifyStatus snapshot() const;

  // Runs `change` on the record under the lock. False, without running it, once broken.
  template <class Change>
  bool update(Change&& change) {
    std::lock_guard lock(mutex_);
    if (broken_) return false;
    try {
      change(status_);
    } catch (...) {
      broken_ = true;
      changed_.notify_all();
      throw;
    }
    changed_.notify_all();
    return true;
  }

  // Waits up to `limit` until no test runs (or the record is broken); true when none runs.
  bool wait_until_idle(std::chrono::steady_clock::duration limit) const;

  // The cancel flag, read and written without the lock.
  void cancel() { cancel_.store(true); }
  void clear_cancel() { cancel_.store(false); }
  bool cancelled() const { return cancel_.load(); }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  UsbVerifyStatus status_;
  bool broken_ = false;
  std::atomic<bool> cancel_ = false;
};

// The process's one state. A worker holds its own share of it, so one still running when the
// process ends never outlives it.
std::shared_ptr<UsbVerifyState> process_usb_verify_state();

}  // namespace pralix
