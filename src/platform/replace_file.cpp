#include "platform/replace_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <optional>

#include "platform/uncached_io.h"
#include "util/fd_io.h"
#include "util/folder.h"
#include "util/unique_fd.h"

namespace pralix {
namespace {

// What the names of the new files beside `path` begin with: ".<name>.new-".
std::string sibling_prefix(const std::filesystem::path& path) {
  return "." + path.filename().string() + ".new-";
}

// A fresh name beside `path`: ".<name>.new-<pid>-<n>".
std::string sibling_name(const std::filesystem::path& path) {
  static std::atomic<unsigned> counter = 0;
  const std::string name =
      sibling_prefix(path) + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
  return (path.parent_path() / name).string();
}

// The process id in "<pid>-<n>", the rest of a new file's name; none for any other text.
std::optional<pid_t> writer_of(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  const std::string_view pid = rest.substr(0, dash);
  const std::string_view n = dash == std::string_view::npos ? "" : rest.substr(dash + 1);
  const auto digits = [](std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(pid) || !digits(n) || pid.size() > 9) return std::nullopt;
  pid_t value = 0;
  std::from_chars(pid.data(), pid.data() + pid.size(), value);
  return value > 0 ? std::optional(value) : std::nullopt;
}

// Removes the new files that writers which no longer run left beside `path` (a process killed
// while it wrote). A writer that runs, or that this process may not signal, keeps its file.
void remove_leftovers(const std::filesystem::path& path) {
  const std::string prefix = sibling_prefix(path);
  for (const std::string& name :
       list_folder(path.parent_path()).value_or(std::vector<std::string>{})) {
    if (!name.starts_with(prefix)) continue;
    const auto writer = writer_of(std::string_view(name).substr(prefix.size()));
    if (!writer || kill(*writer, 0) == 0 || errno != ESRCH) continue;
    const std::string leftover = (path.parent_path() / name).string();
    struct stat status;
    if (lstat(leftover.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
      unlink(leftover.c_str());
    }
  }
}

// Puts the folder's new entry onto the medium too; a folder that cannot be flushed is left so.
void flush_folder(const std::filesystem::path& folder) {
  const UniqueFd fd = open_retrying(folder.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd) platform::flush_to_medium(fd.get());
}

bool write_and_flush(int fd, std::string_view content) {
  return write_all(fd, content) && platform::flush_to_medium(fd);
}

}  // namespace

bool replace_file(const std::string& path, std::string_view content) {
  remove_leftovers(path);
  std::string temporary;
  UniqueFd fd;
  for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
    temporary = sibling_name(path);
    fd = open_retrying(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (!fd && errno != EEXIST) return false;
  }
  if (!fd) return false;

  struct stat old {};
  bool ok = write_and_flush(fd.get(), content);
  if (ok && lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ok = fchmod(fd.get(), old.st_mode & 07777) == 0;
  }
  fd.reset();  // flushed already: closing cannot lose data
  ok = ok && rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  flush_folder(std::filesystem::path(path).parent_path());
  return true;
}

}  // namespace pralix
