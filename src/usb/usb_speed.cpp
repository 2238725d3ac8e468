/*
 * Looks the mount up among the volumes, checks its free space, then has a temporary file timed at
 * its root and returns both rates. Each failure leaves early with an error word and no rates.
 */
#include "usb/usb_speed.h"

#include <unistd.h>

#include "platform/uncached_io.h"
#include "usb/usb_volume.h"
#include "util/path.h"
#include "util/speed_test_file.h"

namespace pralix {

void write(JsonWriter& w, const UsbSpeedResult& r) {
  w.begin_object();
  w.field("write_mbs", r.write_mbs).field("read_mbs", r.read_mbs).field("error", r.error);
  w.end_object();
}

UsbSpeedResult usb_speed_error(std::string word) {
  return {.error = std::move(word)};
}

UsbSpeedResult measure_usb_speed(const InspectEnv& env, std::string_view mount) {
  const auto volume = find_volume(env, mount);
  if (!volume) return usb_speed_error("not_external");
  if (volume->free_bytes < kUsbSpeedMinFree) return usb_speed_error("no_space");
  // The process id keeps apart the files of two processes that measure the same volume at once.
  const std::string name = "Pralix_speed_" + std::to_string(getpid()) + ".tmp";
  const auto rates =
      speed_test_file(platform::kSystemFileCache, join_path(env.file(volume->mount).string(), name),
                      kUsbSpeedTestMib);
  if (!rates) return usb_speed_error("io");
  return {.write_mbs = rates->write_mbs, .read_mbs = rates->read_mbs};
}

}  // namespace pralix
