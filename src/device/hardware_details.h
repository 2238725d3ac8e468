#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/detail_rows.h"
#include "inspect/inspect_env.h"
#include "util/json_writer.h"

namespace pralix {

// The Mac's hardware sheet. The default value is what a broken reading answers: no sections, a
// disk health of "unknown", a word the pages know, and every hands-on test of a device offered,
// since none was ruled out.
struct HardwareDetails {
  // In the order system, cpu, memory, gpu, display, storage, camera, audio, network; only
  // sections with rows.
  std::vector<DetailSection> sections;
  std::string disk_health = "unknown";     // "ok", "warn", "fail" or "unknown"
  std::string disk_health_detail;          // the startup disk's SMART status as printed
  std::vector<std::string> driver_issues;  // always empty on a Mac
  bool has_camera = true;
  bool has_mic = true;
  bool has_speaker = true;
};

void write(JsonWriter& w, const HardwareDetails& d);

// What one `system_profiler -json` run of the hardware, displays, camera and audio data types
// gives: its sections and the three device flags, each read only where the document has its
// data type (an empty list included).
struct ProfilerSheet {
  std::optional<DetailSection> system, cpu, memory, gpu, display, camera, audio;
  std::optional<bool> has_camera;
  std::optional<bool> has_mic;
  std::optional<bool> has_speaker;
};

// From the parsed document; `os_long_version` is the system reader's (no row without one).
ProfilerSheet parse_profiler_sheet(const nlohmann::json& document,
                                   const std::optional<std::string>& os_long_version);

// The processor-count row of "number_processors": "proc 10:4:6:0" gives a performance and
// efficiency format, any other form its first piece.
std::optional<DetailRow> cores_row(std::string_view number_processors);

// The value of the first line of `diskutil info` text that begins with `key`; "" without one.
std::string find_diskutil_value(std::string_view text, std::string_view key);

// The "storage" section of `diskutil info /`.
std::optional<DetailSection> storage_section(std::string_view diskutil_text);

// "ok", "warn", "fail" or "unknown" for a SMART status text.
std::string disk_health_of(std::string_view smart_status);

// The "network" section: Wi-Fi from `networksetup -listallhardwareports`, Ethernet from the
// interface names.
DetailSection network_section(const std::optional<std::string>& hardware_ports,
                              const std::vector<std::string>& interface_names);

// A section that the Mac's tools give nothing for (processor, memory, storage) is the host's own
// (device/host_sheet.h). Each device flag is the profiler's reading, else what the system lists
// (platform/media_devices.h), else true: a hands-on test is ruled out only by a reading that found
// no such device.
HardwareDetails read_hardware_details(const InspectEnv& env);

}  // namespace pralix
