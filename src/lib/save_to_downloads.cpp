/*
 * Saves text as a new file in the Downloads folder below the user's base folder. The given name is
 * cut to its last component, then numbered names are tried in turn until an exclusive create
 * succeeds. Nothing here creates the folder, so a missing one makes the save fail.
 */
#include "lib/save_to_downloads.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/environment.h"
#include "util/fd_io.h"
#include "util/path.h"
#include "util/utf8.h"

namespace pralix {
namespace {

// HOME, else USERPROFILE: the first that holds text.
std::optional<std::string> base_folder() {
  for (const char* name : {"HOME", "USERPROFILE"}) {
    auto value = nonempty_env(name);
    if (value && is_valid_utf8(*value)) return value;
  }
  return std::nullopt;
}

}  // namespace

std::string numbered_name(std::string_view file_name, std::uint64_t n) {
  if (n == 1) return std::string(file_name);
  // For "a.tar.gz" and n = 2 the last dot splits "a.tar" from ".gz", which gives "a.tar (2).gz".
  // Without a dot the stem is the whole name and the extension is empty. For ".env" the stem is
  // empty, which gives " (2).env".
  const size_t dot = file_name.rfind('.');
  const std::string_view stem = file_name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? "" : file_name.substr(dot);
  std::string out(stem);
  out.append(" (").append(std::to_string(n)).append(")").append(ext);
  return out;
}

// A link whose target is missing counts as free here, since stat fails on the target; the
// exclusive create in write_new_file then meets the link and moves on to the next number.
bool taken_by_status(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

std::optional<std::string> write_new_file(const std::string& folder, std::string_view file_name,
                                          std::string_view content,
                                          const std::function<bool(const std::string&)>& taken) {
  for (std::uint64_t n = 1;; ++n) {
    const std::string candidate = join_path(folder, numbered_name(file_name, n));
    if (taken(candidate)) continue;
    UniqueFd fd =
        open_retrying(candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (!fd) {
      if (errno == EEXIST) continue;  // appeared since the search, or a link: never reused
      return std::nullopt;
    }
    const bool written = write_all(fd.get(), content);
    // The close comes first in the condition so that it also runs after a failed write. Its own
    // failure counts too, because some file systems report a lost write only then.
    if (!fd.close() || !written) {
      unlink(candidate.c_str());
      return std::nullopt;
    }
    return candidate;
  }
}

std::optional<std::string> save_to_downloads(std::string_view name, std::string_view content) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  const auto base = base_folder();
  const auto file_name = last_component(name);
  if (!base || !file_name) return std::nullopt;
  return write_new_file(join_path(*base, "Downloads"), *file_name, content);
}

}  // namespace pralix
