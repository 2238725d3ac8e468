#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspect/inspect_env.h"
#include "platform/sysinfo.h"
#include "util/json_writer.h"

namespace pralix {

// A mounted volume that the drive tests offer, named by its mount path.
struct UsbVolume {
  std::string mount;
  std::string name;
  std::string fs;
  std::uint64_t total_bytes = 0;
  std::uint64_t free_bytes = 0;  // what the user may still write
  // All the free space, the part that the file system holds back for its owner included; none
  // where the system holds no such part back.
  std::optional<std::uint64_t> fs_free_bytes;
  bool removable = false;
};

void write(JsonWriter& w, const UsbVolume& v);

// The volumes among the mounted disks, in their order: mounted under "/Volumes/" but not a
// recovery volume, of a non-zero size, the first of each mount path. Texts are made valid UTF-8.
std::vector<UsbVolume> usb_volumes_of(const std::vector<platform::DiskReading>& disks);

// The volumes mounted now.
std::vector<UsbVolume> list_volumes(const InspectEnv& env);

// The volume mounted now whose mount path is `mount`, byte for byte.
std::optional<UsbVolume> find_volume(const InspectEnv& env, std::string_view mount);

}  // namespace pralix
