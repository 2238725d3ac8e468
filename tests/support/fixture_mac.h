#pragma once

#include <string>

#include "support/fake_tools.h"
#include "support/temp_dir.h"

namespace pralix::testing {

enum class MacModel {
  AppleSilicon,  // a 14-inch MacBook Pro with an M2 Pro chip on macOS 14.5
  Intel,         // a 16-inch MacBook Pro of 2019 with a Core i9 on macOS 12.7.6
};

// A Mac for whole-command tests, read the way the test host reads one: fake tools, stand-in
// folders for the Mac's files (the hosts file, the configuration-profile markers, /Library) and
// an inspection-settings file with the Mac's system facts, fixed clock and boot time, and the
// management host list "deviceenrollment.apple.com", "mdmenrollment.apple.com",
// "iprofiles.apple.com".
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
  // The stand-in for the Mac's root folder: etc/hosts, var/db/ConfigurationProfiles, Library.
  std::filesystem::path root() const { return dir_.path() / "root"; }

 private:
  void install_apple_silicon();
  void install_intel();

  MacModel model_;
  TempDir dir_;
  FakeTools tools_;
};

}  // namespace pralix::testing
