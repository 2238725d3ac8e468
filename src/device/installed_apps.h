#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "device/bundle_probes.h"
#include "inspect/inspect_env.h"
#include "util/json_writer.h"

namespace pralix {

// One application bundle.
struct InstalledApp {
  std::string id;                         // the bundle's path, invalid UTF-8 replaced by U+FFFD
  std::string name;                       // its file name without ".app"
  std::optional<std::string> version;     // CFBundleShortVersionString
  std::optional<std::string> publisher;   // always null on a Mac
  std::optional<std::uint64_t> bytes;     // disk usage
  std::optional<std::int64_t> last_used;  // Unix seconds
  std::optional<std::string> installed;   // always null on a Mac
  bool store = false;                     // carries the App Store's receipt
  bool system = false;                    // an Apple application, or this one
};

void write(JsonWriter& w, const InstalledApp& app);

// Whether an entry name names a bundle: its extension (after the last ".") is exactly "app",
// and that "." is not the name's first character.
bool is_app_name(std::string_view name);

// A file name without its last extension; a name whose last "." is its first character keeps it.
std::string_view without_extension(std::string_view file_name);

// The bundle paths as the readers name them: the entries of "/Applications" and then of the home
// folder's "Applications" that are app names (whatever kind of entry), and in place of each
// other entry that is a folder (following links), the app names inside it, in listing order.
std::vector<std::string> find_app_bundles(const InspectEnv& env);

// The sizes that `du -sk` printed, by path: kibibytes × 1024. Lines whose size is not a decimal
// number (or too large to count in bytes) are skipped; a later line for a path wins.
std::unordered_map<std::string, std::uint64_t> parse_du_sizes(std::string_view output);

// The dates of an `mdls -raw` run over `count` files, by position. An output with fewer values
// than files gives no dates at all, since which file lacks its value cannot be told.
std::vector<MdlsDate> mdls_dates_by_position(std::string_view output, size_t count);

// Every bundle with its version, size, last use and flags, in the order they were found. `mdls`
// and `du` run once for all bundles, `defaults` twice per bundle; each run has the environment's
// limit for reading applications.
std::vector<InstalledApp> read_installed_apps(const InspectEnv& env);

}  // namespace pralix
