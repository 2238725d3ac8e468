#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace pralix::platform {

// What the system itself lists of the machine's cameras and sound devices. A kind it lists
// nowhere (or in a folder that is missing) has no answer: then only the hardware sheet can tell.
// The implementation for this platform is in media_devices_<platform>.cpp.
struct MediaDevices {
  std::optional<bool> camera;
  std::optional<bool> mic;
  std::optional<bool> speaker;
};

// The path to read for a folder as the facility names it: the folder itself on a running system,
// a stand-in in tests.
using PlaceFolder = std::function<std::filesystem::path(std::string_view folder)>;

// The folders the facility reads, as it names them; none on a system that lists nothing.
std::span<const std::string_view> media_device_folders();

MediaDevices read_media_devices(const PlaceFolder& place);

}  // namespace pralix::platform
