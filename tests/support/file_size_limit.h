#pragma once

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <string>

namespace pralix::testing {

// For as long as it lives, no file of this process may grow past `bytes`: a write beyond fails
// as on a full drive (the signal the system sends for it is ignored meanwhile). `error` is the
// system's refusal, empty once the limit is set.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(std::uint64_t bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  const std::string& error() const { return error_; }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = SIG_DFL;
  std::string error_;
};

}  // namespace pralix::testing
