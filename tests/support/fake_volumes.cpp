/*
 * Plays mounted volumes with plain folders: adding one records a disk reading and makes its
 * folder, and the environment pairs the recorded readings with a mapping from "/Volumes" to those
 * folders.
 */
#include "support/fake_volumes.h"

namespace pralix::testing {

FakeVolumes::FakeVolumes() {
  // Made first, because create_directory makes one level and `add` puts its folders inside.
  std::filesystem::create_directory(root());
}

std::filesystem::path FakeVolumes::add(const std::string& name, std::uint64_t free_bytes) {
  disks_.push_back({.name = name,
                    .mount = "/Volumes/" + name,
                    .file_system = "exfat",
                    .total_bytes = 64'000'000'000,
                    .available_bytes = free_bytes,
                    .removable = true});
  std::filesystem::create_directory(folder(name));
  return folder(name);
}

// Takes the volumes as they are now; one added later needs a new environment.
InspectEnv FakeVolumes::env(std::optional<std::string> executable) const {
  InspectEnv env;
  env.system = fixed_system_facts({.disks = disks_});
  env.file_roots = {{"/Volumes", root().string()}};
  env.executable = std::move(executable);
  return env;
}

}  // namespace pralix::testing
