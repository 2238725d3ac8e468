#include "util/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "util/fd_io.h"

namespace pralix {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Adds the names of `dir` to `names`; false when a read failed before its end.
bool read_names(DIR* dir, std::vector<std::string>& names) {
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (!entry) return errno == 0;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
}

}  // namespace

std::optional<bool> path_found(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  // A missing file or folder on the way is an answer; any other failure is none.
  if (ec && status.type() != std::filesystem::file_type::not_found) return std::nullopt;
  return std::filesystem::exists(status);
}

bool path_exists(const std::filesystem::path& path) {
  return path_found(path).value_or(false);
}

std::optional<std::string> read_file_if_any(const std::filesystem::path& path) {
  const UniqueFd fd = open_retrying(path.string(), O_RDONLY | O_CLOEXEC);
  if (!fd) {
    if (errno == ENOENT || errno == ENOTDIR) return std::string();
    return std::nullopt;
  }
  std::string bytes;
  if (!read_all(fd.get(), bytes)) return std::nullopt;
  return bytes;
}

std::optional<std::vector<std::string>> list_folder(const std::filesystem::path& folder) {
  const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  read_names(dir.get(), names);
  return names;
}

std::optional<std::vector<std::string>> list_open_folder(int folder_fd) {
  const int own = fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
  if (own < 0) return std::nullopt;
  const std::unique_ptr<DIR, DirCloser> dir(fdopendir(own));
  if (!dir) {
    close(own);
    return std::nullopt;
  }
  // A duplicate shares its position with the original, which another listing may have moved.
  rewinddir(dir.get());
  std::vector<std::string> names;
  if (!read_names(dir.get(), names)) return std::nullopt;
  return names;
}

}  // namespace pralix
