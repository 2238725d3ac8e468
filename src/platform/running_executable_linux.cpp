/*
 * Reads the /proc link once and keeps its target.
 */
#include <filesystem>
#include <system_error>

#include "platform/running_executable.h"

namespace pralix {

const std::string& running_executable() {
  static const std::string path = [] {
    std::error_code error;
    // A link that cannot be read yields an empty path.
    return std::filesystem::read_symlink("/proc/self/exe", error).string();
  }();
  return path;
}

}  // namespace pralix
