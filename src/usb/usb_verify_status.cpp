/*
 * Turns the test's status record into JSON and hands out copies of it, with one shared instance
 * for the process.
 */
#include "usb/usb_verify_status.h"

namespace pralix {

void write(JsonWriter& w, const UsbVerifyStatus& s) {
  w.begin_object();
  w.field("running", s.running)
      .field("mount", s.mount)
      .field("phase", s.phase)
      .field("target_bytes", s.target_bytes)
      .field("written_bytes", s.written_bytes)
      .field("verified_bytes", s.verified_bytes)
      .field("bad_bytes", s.bad_bytes)
      .field("first_bad_at", s.first_bad_at)
      .field("write_mbs", s.write_mbs)
      .field("read_mbs", s.read_mbs)
      .field("error", s.error);
  w.end_object();
}

UsbVerifyStatus UsbVerifyState::snapshot() const {
  std::lock_guard lock(mutex_);
  return broken_ ? UsbVerifyStatus{} : status_;
}

bool UsbVerifyState::wait_until_idle(std::chrono::steady_clock::duration limit) const {
  std::unique_lock lock(mutex_);
  // The condition is tested before the first sleep, so an idle record answers at once even with a
  // zero limit; after that, the notify in update() wakes it.
  return changed_.wait_for(lock, limit, [this] { return broken_ || !status_.running; });
}

std::shared_ptr<UsbVerifyState> process_usb_verify_state() {
  static const auto state = std::make_shared<UsbVerifyState>();
  return state;
}

}  // namespace pralix
