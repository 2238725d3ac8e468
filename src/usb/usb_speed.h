#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inspect/inspect_env.h"
#include "util/json_writer.h"

namespace pralix {

// The answer of `usb_speed`: both rates, or none and an error word ("not_external", "no_space"
// or "io").
struct UsbSpeedResult {
  std::optional<double> write_mbs;
  std::optional<double> read_mbs;
  std::optional<std::string> error;
};

void write(JsonWriter& w, const UsbSpeedResult& r);

// What a speed test that could not run answers.
UsbSpeedResult usb_speed_error(std::string word);

// The size of a volume's speed test file, and the free space the volume needs for it.
inline constexpr std::uint32_t kUsbSpeedTestMib = 256;
inline constexpr std::uint64_t kUsbSpeedMinFree = 300ull * 1024 * 1024;

// Writes and reads a file of kUsbSpeedTestMib MiB at the root of a listed volume past the file
// cache; the file is gone again when it answers.
UsbSpeedResult measure_usb_speed(const InspectEnv& env, std::string_view mount);

}  // namespace pralix
