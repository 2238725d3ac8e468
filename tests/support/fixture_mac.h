#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/fake_tools.h"
#include "support/temp_dir.h"

namespace pralix::testing {

enum class MacModel {
  AppleSilicon,  // a 14-inch MacBook Pro with an M2 Pro chip on macOS 14.5
  Intel,         // a 16-inch MacBook Pro of 2019 with a Core i9 on macOS 12.7.6
};

// A Mac for whole-command tests, read the way the test host reads one: fake tools, stand-in
// folders for the Mac's files (the hosts file, the configuration-profile markers, /Library,
// /Applications and the home folder "/Users/pralix") and an inspection-settings file with the
// Mac's system facts, fixed clock and boot time, and the management host list
// "deviceenrollment.apple.com", "mdmenrollment.apple.com", "iprofiles.apple.com".
//
// Until `install` it has no tools at all and empty folders.
class FixtureMac {
 public:
  explicit FixtureMac(MacModel model);
  // Installs every tool and file of the model.
  FixtureMac& install();
  // One call through the command table built from the settings file: the answer's JSON text, or
  // "error: " and the error text.
  std::string call(const char* command) const;

  FakeTools& tools() { return tools_; }
  // The inspection-settings file, as the test host takes it.
  std::filesystem::path settings_file() const { return dir_.path() / "inspect.json"; }
  // The stand-in for the Mac's root folder: etc/hosts, var/db/ConfigurationProfiles, Library,
  // Applications, Users/pralix.
  std::filesystem::path root() const { return dir_.path() / "root"; }

 private:
  // An application bundle and what the Mac's tools tell of it, as they print it.
  struct App {
    std::string path;  // as the Mac names it
    std::string identifier;
    std::string version;
    std::string kib;        // `du -sk`
    std::string last_used;  // `mdls -raw`
    bool store = false;     // holds the App Store's receipt
  };
  // The bundles with their property lists, and the tools that read them.
  void install_apps(const std::vector<App>& apps);
  // Property lists named `names` in a folder as the Mac names it.
  void install_launch_items(std::string_view folder, const std::vector<std::string>& names);
  // The two `system_profiler -json` reads that the hardware sheet and the connections come from.
  void install_profiler_json(const char* sheet, const char* connections);
  void install_apple_silicon();
  void install_intel();

  MacModel model_;
  TempDir dir_;
  FakeTools tools_;
};

}  // namespace pralix::testing
