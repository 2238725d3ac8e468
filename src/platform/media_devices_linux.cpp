#include <array>

#include "platform/media_devices.h"
#include "platform/procfs.h"
#include "util/folder.h"

namespace pralix::platform {
namespace {

// One entry per video device the kernel knows, cameras among them.
constexpr std::string_view kVideoDevices = "/sys/class/video4linux";
// ALSA's sound cards, each a folder with an entry per capture and playback device.
constexpr std::string_view kSoundCards = "/proc/asound";
constexpr std::array<std::string_view, 2> kFolders = {kVideoDevices, kSoundCards};

}  // namespace

std::span<const std::string_view> media_device_folders() {
  return kFolders;
}

MediaDevices read_media_devices(const PlaceFolder& place) {
  MediaDevices found;
  if (const auto video = list_folder(place(kVideoDevices))) found.camera = !video->empty();
  const std::filesystem::path sound = place(kSoundCards);
  if (const auto cards = list_folder(sound)) {
    procfs::PcmDirections directions;
    for (const std::string& card : *cards) {
      if (!procfs::is_sound_card_entry(card)) continue;
      const auto entries = list_folder(sound / card);
      if (entries) directions = directions | procfs::pcm_directions(*entries);
    }
    found.mic = directions.capture;
    found.speaker = directions.playback;
  }
  return found;
}

}  // namespace pralix::platform
