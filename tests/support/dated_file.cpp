/*
 * Gives files a chosen time: the content is written first and the time set last, because writing
 * would move the time to now.
 */
#include "support/dated_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <stdexcept>

#include "support/temp_dir.h"

namespace pralix::testing {

void set_modified(const std::filesystem::path& path, std::chrono::nanoseconds since_epoch) {
  // floor keeps the nanoseconds between 0 and 999999999 for times before 1970 too: -1.5 s becomes
  // -2 s and 500000000 ns.
  const auto secs = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const timespec time{secs.count(), (since_epoch - secs).count()};
  const timespec times[2] = {time, time};
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("cannot set the time of " + path.string());
  }
}

std::filesystem::path write_dated_file(const std::filesystem::path& path, std::string_view content,
                                       std::chrono::nanoseconds since_epoch) {
  std::filesystem::create_directories(path.parent_path());
  write_file(path, content);
  set_modified(path, since_epoch);
  return path;
}

}  // namespace pralix::testing
