#include "support/fixture_mac.h"

#include <map>
#include <nlohmann/json.hpp>

#include "inspect/inspect_settings.h"
#include "lib/app_commands.h"
#include "support/dispatch_call.h"

namespace pralix::testing {
namespace {

using nlohmann::json;

// Ten brand entries go with ten physical cores. Memory is 16 GiB with 9 in use, swap 2 GiB with 1
// free. The startup disk appears twice, at "/" and "/System/Volumes/Data", with equal sizes, so
// adding up all entries would count it double. "Work" has no "kind", and just "Backup" is marked
// removable.
constexpr const char* kAppleSiliconSystem = R"({
  "processor_brands": ["Apple M2 Pro", "Apple M2 Pro", "Apple M2 Pro", "Apple M2 Pro",
                       "Apple M2 Pro", "Apple M2 Pro", "Apple M2 Pro", "Apple M2 Pro",
                       "Apple M2 Pro", "Apple M2 Pro"],
  "physical_cores": 10,
  "memory": {"total_bytes": 17179869184, "used_bytes": 9663676416,
             "swap_total_bytes": 2147483648, "swap_free_bytes": 1073741824},
  "disks": [
    {"name": "Macintosh HD", "mount": "/", "file_system": "apfs",
     "total_bytes": 494384795648, "available_bytes": 316225032192, "kind": "ssd"},
    {"name": "Macintosh HD", "mount": "/System/Volumes/Data", "file_system": "apfs",
     "total_bytes": 494384795648, "available_bytes": 316225032192, "kind": "ssd"},
    {"name": "Recovery", "mount": "/Volumes/Recovery", "file_system": "apfs",
     "total_bytes": 5368709120, "available_bytes": 4294967296, "kind": "ssd"},
    {"name": "Backup", "mount": "/Volumes/Backup", "file_system": "hfs",
     "total_bytes": 2000398934016, "available_bytes": 1500000000000, "kind": "hdd",
     "removable": true},
    {"name": "Work", "mount": "/Volumes/Work", "file_system": "exfat",
     "total_bytes": 1000204886016, "available_bytes": 250000000000}
  ],
  "interface_names": ["lo0", "en0", "en1", "awdl0"],
  "os": {"kernel_name": "Darwin", "long_version": "macOS 14.5 Sonoma", "version": "14.5"}
})";

// Leaves out "physical_cores" and has a single brand entry, unlike the other model. Memory is 32
// GiB with 20 in use, swap 3 GiB with 1 free.
constexpr const char* kIntelSystem = R"({
  "processor_brands": ["Intel(R) Core(TM) i9-9880H CPU @ 2.30GHz"],
  "memory": {"total_bytes": 34359738368, "used_bytes": 21474836480,
             "swap_total_bytes": 3221225472, "swap_free_bytes": 1073741824},
  "disks": [
    {"name": "Macintosh HD", "mount": "/", "file_system": "apfs",
     "total_bytes": 499963174912, "available_bytes": 120000000000, "kind": "ssd"}
  ],
  "interface_names": ["lo0", "en0", "awdl0", "llw0", "utun0"],
  "os": {"kernel_name": "Darwin", "long_version": "macOS 12.7.6 Monterey", "version": "12.7.6"}
})";

// Where the model keeps Homebrew and where it does not.
struct HomebrewFolders {
  // Both folders end in a slash, because the tool's name is appended directly.
  const char* present;
  const char* absent;
};

}  // namespace

FixtureMac::FixtureMac(MacModel model) : model_(model) {
  const bool silicon = model == MacModel::AppleSilicon;
  const HomebrewFolders homebrew = silicon
                                       ? HomebrewFolders{"/opt/homebrew/bin/", "/usr/local/bin/"}
                                       : HomebrewFolders{"/usr/local/bin/", "/opt/homebrew/bin/"};
  json tool_paths = {
      {"/usr/libexec/ApplicationFirewall/socketfilterfw", tools_.path("socketfilterfw").string()}};
  // Both possible places are mapped. On Apple silicon "/opt/homebrew/bin/brew" leads to the fake
  // `brew` and "/usr/local/bin/brew" to `elsewhere-brew`, a name that gets no script.
  for (const std::string tool : {"brew", "mas"}) {
    tool_paths[homebrew.present + tool] = tools_.path(tool).string();
    tool_paths[homebrew.absent + tool] =
        tools_.path("elsewhere-" + tool).string();  // never installed
  }
  // A braced list becomes a JSON object when each entry is a pair starting with a string,
  // otherwise an array, as for the hosts. The clock is in milliseconds and the boot time in
  // seconds: 1718000000 - 1717900000 gives an uptime of 100000 seconds on Apple silicon, and
  // 1000000 on Intel.
  const json settings = {
      {"tool_paths", tool_paths},
      {"file_roots",
       {{"/etc/hosts", (root() / "etc/hosts").string()},
        {"/var/db/ConfigurationProfiles", (root() / "var/db/ConfigurationProfiles").string()},
        {"/Library", (root() / "Library").string()},
        {"/Applications", (root() / "Applications").string()},
        {"/Users/pralix", (root() / "Users/pralix").string()}}},
      {"system", json::parse(silicon ? kAppleSiliconSystem : kIntelSystem)},
      {"now_ms", 1718000000000},
      {"boot_time_secs", silicon ? 1717900000 : 1717000000},
      {"management_hosts",
       {"deviceenrollment.apple.com", "mdmenrollment.apple.com", "iprofiles.apple.com"}},
      {"home", "/Users/pralix"},
  };
  write_file(settings_file(), settings.dump(2));
  std::filesystem::create_directories(root());
}

FixtureMac& FixtureMac::install() {
  if (model_ == MacModel::AppleSilicon) {
    install_apple_silicon();
  } else {
    install_intel();
  }
  return *this;
}

// The property lists are empty, since identifier and version come from the `defaults` answers.
// `du` and `mdls` get one case for all apps together, because one run may name several paths in
// any order. A path that is not installed gets no `du` line but "(null)" from `mdls`.
void FixtureMac::install_apps(const std::vector<App>& apps) {
  std::map<std::string, std::string> sizes, dates;
  for (const App& app : apps) {
    const std::string plist = app.path + "/Contents/Info.plist";
    dir_.write("root" + plist, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    if (app.store) dir_.write("root" + app.path + "/Contents/_MASReceipt/receipt", "receipt");
    tools_.answer("defaults", {"read", plist, "CFBundleIdentifier"}, app.identifier + "\n")
        .answer("defaults", {"read", plist, "CFBundleShortVersionString"}, app.version + "\n");
    sizes[app.path] = app.kib + "\t" + app.path + "\n";
    dates[app.path] = app.last_used;
  }
  // The zero byte needs its length given, or the view would be empty.
  tools_.per_argument("du", {"-sk"}, sizes, std::nullopt)
      .per_argument("mdls", {"-name", "kMDItemLastUsedDate", "-raw"}, dates, "(null)",
                    std::string_view("\0", 1));
}

// The types must be asked for in exactly this order, or the fake answers nothing and exits with 1.
void FixtureMac::install_profiler_json(const char* sheet, const char* connections) {
  tools_
      .answer("system_profiler",
              {"-json", "SPHardwareDataType", "SPDisplaysDataType", "SPCameraDataType",
               "SPAudioDataType"},
              sheet)
      .answer("system_profiler",
              {"-json", "SPPowerDataType", "SPAirPortDataType", "SPBluetoothDataType",
               "SPThunderboltDataType", "SPUSBDataType"},
              connections);
}

void FixtureMac::install_launch_items(std::string_view folder,
                                      const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    dir_.write("root" + std::string(folder) + "/" + name, "<?xml version=\"1.0\"?><plist/>");
  }
}

// State and settings are made anew for each call, so nothing kept in them carries over and a
// changed settings file takes effect at the next call.
std::string FixtureMac::call(const char* command) const {
  AppState state;
  state.inspect = load_inspect_settings(settings_file());
  return call_command(build_command_table(state), command);
}

}  // namespace pralix::testing
