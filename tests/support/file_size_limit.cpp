/*
 * Lowers this process's file size limit in the constructor and puts the limit and the signal
 * handler back in the destructor.
 */
#include "support/file_size_limit.h"

#include <cerrno>
#include <cstring>

namespace pralix::testing {

FileSizeLimit::FileSizeLimit(std::uint64_t bytes) {
  if (getrlimit(RLIMIT_FSIZE, &old_) != 0) {
    error_ = std::strerror(errno);
    return;
  }
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_;
  // Just the soft limit drops; the hard one stays, so the old value can be restored without
  // privileges.
  small.rlim_cur = bytes;
  if (setrlimit(RLIMIT_FSIZE, &small) != 0) {
    error_ = std::strerror(errno);
    std::signal(SIGXFSZ, old_handler_);
  }
}

FileSizeLimit::~FileSizeLimit() {
  // After a failed constructor there is nothing left to undo.
  if (!error_.empty()) return;
  setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, old_handler_);
}

}  // namespace pralix::testing
