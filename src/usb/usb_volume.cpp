/*
 * Turns the system's disk readings into the volumes offered for testing, and writes one as JSON.
 * Every listing and every lookup asks the system object again, so a volume found once may be
 * missing from the next call.
 */
#include "usb/usb_volume.h"

#include <algorithm>

#include "util/utf8.h"

namespace pralix {

void write(JsonWriter& w, const UsbVolume& v) {
  w.begin_object();
  w.field("mount", v.mount)
      .field("name", v.name)
      .field("fs", v.fs)
      .field("total_bytes", v.total_bytes)
      .field("free_bytes", v.free_bytes)
      .field("fs_free_bytes", v.fs_free_bytes)
      .field("removable", v.removable);
  w.end_object();
}

std::vector<UsbVolume> usb_volumes_of(const std::vector<platform::DiskReading>& disks) {
  std::vector<UsbVolume> volumes;
  for (const auto& disk : disks) {
    std::string mount = to_valid_utf8(disk.mount);
    // Both tests look at prefixes, so "/Volumes/Recovery HD" is left out along with any other name
    // that begins with "Recovery".
    if (!mount.starts_with("/Volumes/") || mount.starts_with("/Volumes/Recovery")) continue;
    if (disk.total_bytes == 0) continue;
    const bool seen = std::any_of(volumes.begin(), volumes.end(),
                                  [&](const UsbVolume& v) { return v.mount == mount; });
    if (seen) continue;
    // The names cross over here: the reading's available_bytes becomes free_bytes, and its
    // free_bytes becomes fs_free_bytes.
    volumes.push_back({.mount = std::move(mount),
                       .name = to_valid_utf8(disk.name),
                       .fs = to_valid_utf8(disk.file_system),
                       .total_bytes = disk.total_bytes,
                       .free_bytes = disk.available_bytes,
                       .fs_free_bytes = disk.free_bytes,
                       .removable = disk.removable});
  }
  return volumes;
}

std::vector<UsbVolume> list_volumes(const InspectEnv& env) {
  return usb_volumes_of(env.system->disks());
}

std::optional<UsbVolume> find_volume(const InspectEnv& env, std::string_view mount) {
  for (auto& volume : list_volumes(env)) {
    // The list is a temporary of this loop, so the match can be moved out.
    if (volume.mount == mount) return std::move(volume);
  }
  return std::nullopt;
}

}  // namespace pralix
