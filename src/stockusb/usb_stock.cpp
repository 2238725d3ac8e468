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
#include "stockusb/stock_lock.h"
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

// What reading the inventory file found: its bytes (empty when there is no file), none when it
// is not a plain file that can be read (a link among those), and whether it was refused for its
// size. The size is taken from the open file, and the read stops past the bound too, for a file
// that another program makes longer meanwhile.
struct ExistingFile {
  std::optional<std::string> text;
  bool too_large = false;
};

ExistingFile read_existing(const std::string& path, std::uint64_t limit) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return {.text = errno == ENOENT ? std::optional<std::string>("") : std::nullopt};
  struct stat status;
  if (fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  if (static_cast<std::uint64_t>(status.st_size) > limit) return {.too_large = true};
  std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
  std::size_t got = 0;
  for (;;) {
    if (got == text.size()) {
      if (text.size() > limit) return {.too_large = true};
      text.resize(std::min<std::uint64_t>(text.size() * 2, limit + 1));
    }
    const ssize_t n = read_retrying(
        fd.get(), {reinterpret_cast<std::uint8_t*>(text.data()) + got, text.size() - got});
    if (n < 0) return {};
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return {.text = std::move(text)};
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

void write(JsonWriter& w, const StockRowWrite& r) {
  w.begin_object();
  w.field("path", r.path).field("too_large", r.too_large);
  w.end_object();
}

StockRowWrite append_stock_row(const InspectEnv& env, std::string_view key, std::string_view header,
                               std::string_view row, const StockWriteBounds& bounds) {
  const auto path = locate_stock_csv(env);
  if (!path) return {};
  const std::string file = env.file(*path).string();
  const auto hold = StockFileHold::take(file, bounds.lock_wait);
  if (!hold) return {};
  const ExistingFile existing = read_existing(file, bounds.file_bytes);
  if (existing.too_large) return {.too_large = true};
  const auto& text = existing.text;
  if (!text || !is_valid_utf8(*text)) return {};
  if (!replace_file(file, merged_stock_csv(*text, key, header, row))) return {};
  return {.path = path};
}

}  // namespace pralix
