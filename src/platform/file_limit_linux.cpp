/*
 * Reads the kernel's per-process ceiling on open files from procfs, as a decimal number that must
 * fill the first line.
 */
#include <fcntl.h>

#include <charconv>

#include "platform/file_limit.h"
#include "util/fd_io.h"
#include "util/unique_fd.h"

namespace pralix::platform {

std::optional<rlim_t> kernel_file_ceiling() {
  std::string text;
  const UniqueFd file(::open("/proc/sys/fs/nr_open", O_RDONLY | O_CLOEXEC));
  if (!file || !read_all(file.get(), text)) return std::nullopt;
  rlim_t ceiling = 0;
  const char* end = text.data() + text.size();
  const auto [last, error] = std::from_chars(text.data(), end, ceiling);
  // "1048576\n" passes; an empty text, "12x" or an overflowing number gives nothing.
  if (error != std::errc() || last == text.data() || (last != end && *last != '\n')) {
    return std::nullopt;
  }
  return ceiling;
}

}  // namespace pralix::platform
