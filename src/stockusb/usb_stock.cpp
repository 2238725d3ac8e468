#include "stockusb/usb_stock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/replace_file.h"
#include "stockusb/stock_csv.h"
#include "usb/usb_volume.h"
#include "util/fd_io.h"
#include "util/folder.h"
#include "util/path.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace pralix {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kVolumes = "/Volumes";
constexpr std::string_view kProbeName = ".pralix-write-test";

struct Candidate {
  std::string path;  // as the readers name it
  bool own = false;  // the volume the program runs from
};

// "/Volumes/<name>" for a program under "/Volumes/<name>/".
std::optional<std::string> own_volume(const std::optional<std::string>& executable) {
  if (!executable) return std::nullopt;
  const auto parts = path_components(*executable);
  if (parts.size() < 3 || parts[0] != "/" || parts[1] != kVolumes.substr(1)) return std::nullopt;
  if (parts[2] == "." || parts[2] == "..") return std::nullopt;
  return join_path(kVolumes, parts[2]);
}

std::vector<Candidate> candidates(const InspectEnv& env) {
  std::vector<Candidate> out;
  if (auto own = own_volume(env.executable)) out.push_back({std::move(*own), true});
  for (const auto& name : list_folder(env.file(kVolumes)).value_or(std::vector<std::string>{})) {
    out.push_back({join_path(kVolumes, name)});
  }
  return out;
}

bool holds_pralix_entry(const fs::path& volume) {
  const auto names = list_folder(volume);
  return names && std::any_of(names->begin(), names->end(), [](const std::string& name) {
           return lower_case(name).starts_with("pralix");
         });
}

bool is_eligible(const Candidate& candidate, const fs::path& volume) {
  struct stat status;
  return candidate.own || stat((volume / kStockFileName).c_str(), &status) == 0 ||
         holds_pralix_entry(volume);
}

// Whether a new file can be made at the top of the volume. The probe is made only where nothing
// of its name exists (a user's file or link of that name is left as it is; the probe then takes
// the name with this process's id), and only the file it made itself is removed again.
bool is_writable(const fs::path& volume) {
  const std::string probe = (volume / kProbeName).string();
  for (const std::string& name : {probe, probe + "-" + std::to_string(getpid())}) {
    UniqueFd fd = open_retrying(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (!fd && errno == EEXIST) continue;
    if (!fd) return false;
    struct stat made;
    const bool known = fstat(fd.get(), &made) == 0;
    fd.reset();
    struct stat now;
    if (known && lstat(name.c_str(), &now) == 0 && now.st_dev == made.st_dev &&
        now.st_ino == made.st_ino) {
      unlink(name.c_str());
    }
    return true;
  }
  return false;
}

// Whether the volume has room for the file: the free space that the system lists for a volume
// mounted there, or else that of the file system the folder lies on. A full volume still takes
// an empty probe file on many file systems, but no row.
bool has_room(const InspectEnv& env, const Candidate& candidate, const fs::path& volume) {
  if (const auto listed = find_volume(env, candidate.path)) return listed->free_bytes > 0;
  struct statvfs space;
  return statvfs(volume.c_str(), &space) == 0 && space.f_bavail > 0;
}

// The file's bytes; empty when there is no file, none when it is not a plain file that can be
// read (a link among those).
std::optional<std::string> read_existing(const std::string& path) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return errno == ENOENT ? std::optional<std::string>("") : std::nullopt;
  struct stat status;
  if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  std::string text;
  if (!read_all(fd.get(), text)) return std::nullopt;
  return text;
}

}  // namespace

std::optional<std::string> locate_stock_csv(const InspectEnv& env) {
  for (const auto& candidate : candidates(env)) {
    const fs::path volume = env.file(candidate.path);
    if (is_eligible(candidate, volume) && has_room(env, candidate, volume) && is_writable(volume)) {
      return join_path(candidate.path, kStockFileName);
    }
  }
  return std::nullopt;
}

std::optional<std::string> append_stock_row(const InspectEnv& env, std::string_view key,
                                            std::string_view header, std::string_view row) {
  const auto path = locate_stock_csv(env);
  if (!path) return std::nullopt;
  const std::string file = env.file(*path).string();
  const auto text = read_existing(file);
  if (!text || !is_valid_utf8(*text)) return std::nullopt;
  if (!replace_file(file, merged_stock_csv(*text, key, header, row))) return std::nullopt;
  return path;
}

}  // namespace pralix
