/*
 * Holds a folder immutable from construction to destruction. The constructor keeps the outcome of
 * setting the attribute as text, and the destructor clears the attribute only when that text is
 * empty, so a folder whose setting was refused is left as it was.
 */
#include "support/immutable_folder.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pralix::testing {
namespace {

// Sets or clears the attribute; answers the error text when the system refuses.
std::string set_immutable(const std::filesystem::path& folder, bool on) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  int flags = 0;
  std::string error;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    error = std::strerror(errno);
  } else {
    // The ioctl replaces all flags at once, so those just read go back with only this bit changed.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    if (ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0) error = std::strerror(errno);
  }
  close(fd);
  return error;
}

}  // namespace

ImmutableFolder::ImmutableFolder(std::filesystem::path folder)
    : folder_(std::move(folder)), error_(set_immutable(folder_, true)) {}

ImmutableFolder::~ImmutableFolder() {
  if (error_.empty()) set_immutable(folder_, false);
}

}  // namespace pralix::testing
