#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "inspect/inspect_env.h"
#include "support/temp_dir.h"

namespace pralix::testing {

// Volumes under "/Volumes" played by folders of a temporary folder: the inspection environment
// reports them as mounted disks and reads and writes those folders in their place. Nothing
// else is mounted.
class FakeVolumes {
 public:
  FakeVolumes();

  // A volume mounted at "/Volumes/<name>" with so much space free (of 64 GB); answers the folder
  // that plays it, made empty.
  std::filesystem::path add(const std::string& name, std::uint64_t free_bytes);
  // The environment that sees the volumes added so far; `executable` is the program's own path.
  InspectEnv env(std::optional<std::string> executable = std::nullopt) const;

  // The folder that stands in for "/Volumes".
  std::filesystem::path root() const { return dir_.path() / "Volumes"; }
  std::filesystem::path folder(const std::string& name) const { return root() / name; }

 private:
  TempDir dir_;
  std::vector<platform::DiskReading> disks_;
};

}  // namespace pralix::testing
