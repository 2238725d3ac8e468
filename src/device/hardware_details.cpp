/*
 * Builds the hardware sheet from the output of system_profiler, diskutil and networksetup, with
 * the host's own reader filling gaps. read_hardware_details runs the tools, lets
 * parse_profiler_sheet turn the JSON into optional sections and device flags, and then replaces a
 * missing processor, memory or storage section. It moves the sections that exist into the result
 * in display order and settles the flags last. Throughout, a missing value becomes an empty text
 * or an empty optional, which the row and section builders drop.
 */
#include "device/hardware_details.h"

#include <algorithm>

#include "device/host_sheet.h"
#include "device/tool_json.h"
#include "platform/media_devices.h"
#include "util/mask_serial.h"
#include "util/profiler_value.h"
#include "util/strings.h"

namespace pralix {
namespace {

using nlohmann::json;

// The first item of the hardware data type; null without one.
json hardware_item(const json& document) {
  const json* list = json_member(document, "SPHardwareDataType");
  if (!list || !list->is_array() || list->empty()) return nullptr;
  return list->front();
}

// Gives "MacBook Pro (Mac15,6)" when both values exist, and the bare name without a model, so that
// no empty brackets appear.
std::optional<DetailRow> model_row(const json& hw) {
  const std::string name = json_text_value(hw, "machine_name");
  const std::string model = json_text_value(hw, "machine_model");
  return detail_row("d.model", model.empty() ? name : name + " (" + model + ")");
}

// Turns "1920 x 1080 @ 60.00Hz" into "1920 × 1080 @ 60 Hz". A fractional rate such as "59.94Hz"
// does not match the second pattern and stays as it is.
std::string display_resolution(const json& display) {
  std::string resolution = json_text_value(display, "_spdisplays_resolution");
  if (resolution.empty()) resolution = json_text_value(display, "spdisplays_resolution");
  return replace_all(replace_all(resolution, " x ", " × "), ".00Hz", " Hz");
}

std::optional<DetailRow> display_row(const json& display) {
  const std::string name = json_text_value(display, "_name");
  // One of the three signs is enough, so a panel whose connection type is missing can still be
  // recognised by its name.
  const bool built_in =
      json_text_value(display, "spdisplays_connection_type") == "spdisplays_internal" ||
      name.find("Built-in") != std::string::npos || name.find("Color LCD") != std::string::npos;
  const bool main = json_text_value(display, "spdisplays_main") == "spdisplays_yes";
  return detail_row_with_format(built_in ? "d.displayBuiltin" : "d.displayExternal",
                                main ? "fmt.displayMain" : "fmt.display",
                                {name, display_resolution(display)});
}

// Whether the member holds something: a number, true/false or a non-empty string.
bool has_text(const json& item, std::string_view key) {
  return !json_text_value(item, key).empty();
}

// Whether the document has the data type at all, so that its device flags can be read from it.
bool has_data_type(const json& document, std::string_view key) {
  const json* member = json_member(document, key);
  return member && !member->is_null();
}

// The profiler's answer wins even when it is false. With the profiler silent the system's list
// decides, and with both silent the result is true.
bool device_flag(std::optional<bool> sheet, std::optional<bool> system_lists) {
  return sheet.value_or(system_lists.value_or(true));
}

}  // namespace

void write(JsonWriter& w, const HardwareDetails& d) {
  w.begin_object();
  w.field("sections", d.sections)
      .field("disk_health", d.disk_health)
      .field("disk_health_detail", d.disk_health_detail)
      .field("driver_issues", d.driver_issues)
      .field("has_camera", d.has_camera)
      .field("has_mic", d.has_mic)
      .field("has_speaker", d.has_speaker);
  w.end_object();
}

std::optional<DetailRow> cores_row(std::string_view number_processors) {
  std::string_view text = number_processors;
  while (text.starts_with("proc ")) text.remove_prefix(5);
  std::vector<std::string> parts;
  // Splits at the colons. Without a colon the whole text becomes one piece, so `parts[0]` exists
  // even for an empty input.
  while (true) {
    const size_t colon = text.find(':');
    parts.emplace_back(text.substr(0, colon));
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (parts.size() == 4) {
    return detail_row_with_format("d.cores", "fmt.coresPerfEff", {parts[0], parts[2], parts[3]});
  }
  // "proc 8" gives a plain "8". An empty first piece gives no row, since detail_row returns
  // nothing for it.
  return detail_row("d.cores", parts[0]);
}

ProfilerSheet parse_profiler_sheet(const json& document,
                                   const std::optional<std::string>& os_long_version) {
  ProfilerSheet sheet;
  const json hw = hardware_item(document);
  const auto value = [&hw](std::string_view key) { return json_text_value(hw, key); };

  sheet.system =
      detail_section("system", {model_row(hw), detail_row("d.modelNumber", value("model_number")),
                                detail_row("d.serial", mask_serial(value("serial_number"))),
                                detail_row("d.os", os_long_version.value_or("")),
                                detail_row("d.firmware", value("boot_rom_version"))});
  // The chip name is preferred; the processor type stands in when that is empty.
  std::string chip = value("chip_type");
  if (chip.empty()) chip = value("cpu_type");
  sheet.cpu =
      detail_section("cpu", {detail_row("d.chip", chip), cores_row(value("number_processors"))});
  sheet.memory = detail_section("memory", {detail_row("d.ram", value("physical_memory"))});

  std::vector<std::optional<DetailRow>> gpu_rows, display_rows;
  // Displays are nested under the graphics processor that drives them. They are gathered across
  // all processors into one list, so the sheet gets a single display section, while each processor
  // adds its model and memory rows in turn.
  for (const json& gpu : json_member_list(document, "SPDisplaysDataType")) {
    const std::string model = json_text_value(gpu, "sppci_model");
    const std::string cores = json_text_value(gpu, "sppci_cores");
    // Without a core count the plain row is used, because the format would otherwise be filled
    // with an empty argument.
    gpu_rows.push_back(cores.empty()
                           ? detail_row("d.gpu", model)
                           : detail_row_with_format("d.gpu", "fmt.gpuCores", {model, cores}));
    gpu_rows.push_back(detail_row("d.vram", json_text_value(gpu, "spdisplays_vram")));
    for (const json& display : json_member_list(gpu, "spdisplays_ndrvs")) {
      display_rows.push_back(display_row(display));
    }
  }
  sheet.gpu = detail_section("gpu", std::move(gpu_rows));
  sheet.display = detail_section("display", std::move(display_rows));

  std::vector<std::optional<DetailRow>> camera_rows;
  // Set to false before the loop, which may then raise it to true. An existing but empty list thus
  // means "no camera", while an absent data type leaves the flag unset for device_flag to settle
  // from other sources.
  if (has_data_type(document, "SPCameraDataType")) sheet.has_camera = false;
  for (const json& camera : json_member_list(document, "SPCameraDataType")) {
    const std::string name = json_text_value(camera, "_name");
    // A nameless entry adds no row and does not count as a camera.
    if (name.empty()) continue;
    sheet.has_camera = true;
    camera_rows.push_back(detail_row("d.camera", name));
  }
  sheet.camera = detail_section("camera", std::move(camera_rows));

  std::vector<std::optional<DetailRow>> audio_rows;
  // The same three states as for the camera: absent data leaves both flags unset, and present data
  // starts them at false.
  if (has_data_type(document, "SPAudioDataType")) sheet.has_mic = sheet.has_speaker = false;
  for (const json& item : json_member_list(document, "SPAudioDataType")) {
    for (const json& device : json_member_list(item, "_items")) {
      const std::string name = json_text_value(device, "_name");
      // Input and output are tested separately, so a headset with both gives a microphone row and
      // a speaker row. Unlike a camera, a device without a name still sets its flag, though its
      // row is dropped.
      if (has_text(device, "coreaudio_device_input")) {
        sheet.has_mic = true;
        audio_rows.push_back(detail_row("d.mic", name));
      }
      if (has_text(device, "coreaudio_device_output")) {
        sheet.has_speaker = true;
        audio_rows.push_back(detail_row("d.speaker", name));
      }
    }
  }
  sheet.audio = detail_section("audio", std::move(audio_rows));
  return sheet;
}

std::string find_diskutil_value(std::string_view text, std::string_view key) {
  return find_profiler_value(text, key).value_or("");
}

std::optional<DetailSection> storage_section(std::string_view text) {
  std::string size = find_diskutil_value(text, "Disk Size");
  // Cuts "494.4 GB (494384795648 Bytes)" to "494.4 GB". Without a bracket find returns npos and
  // substr keeps the whole text.
  size = size.substr(0, size.find(" ("));
  const std::string solid = find_diskutil_value(text, "Solid State");
  // An answer other than "Yes" or "No", a missing line included, gives no type row rather than a
  // guess.
  const std::optional<DetailRow> type = solid == "Yes"  ? detail_row_literal("d.diskType", "SSD")
                                        : solid == "No" ? detail_row_literal("d.diskType", "HDD")
                                                        : std::optional<DetailRow>();
  return detail_section("storage",
                        {detail_row("d.diskSize", size), type,
                         detail_row("d.diskBus", find_diskutil_value(text, "Protocol")),
                         detail_row("d.smart", find_diskutil_value(text, "SMART Status"))});
}

// Words are matched exactly. An unfamiliar status becomes "warn", so it is never shown as healthy,
// and an empty text, as when diskutil gave no output, becomes "unknown".
std::string disk_health_of(std::string_view smart) {
  if (smart.empty() || smart == "Not Supported") return "unknown";
  if (smart == "Verified") return "ok";
  if (smart == "Failing") return "fail";
  return "warn";
}

// The Wi-Fi row is there in either case, so the section cannot be empty and is built directly
// rather than through detail_section.
DetailSection network_section(const std::optional<std::string>& hardware_ports,
                              const std::vector<std::string>& interface_names) {
  const bool wifi = hardware_ports && hardware_ports->find("Wi-Fi") != std::string::npos;
  const auto wired = std::ranges::count_if(
      interface_names, [](const std::string& name) { return name.starts_with("en"); });
  DetailSection section{.id = "network",
                        .rows = {detail_row_literal("d.wifi", wifi ? "yes" : "no")}};
  // A single "en" name can be the Wi-Fi adapter itself, so the Ethernet row needs two: "en0" alone
  // adds nothing, "en0" and "en1" add it.
  if (wired >= 2) section.rows.push_back(detail_row_literal("d.ethernet", "yes"));
  return section;
}

HardwareDetails read_hardware_details(const InspectEnv& env) {
  const json document = parse_tool_json(
      env.run_tool("system_profiler", {"-json", "SPHardwareDataType", "SPDisplaysDataType",
                                       "SPCameraDataType", "SPAudioDataType"}));
  ProfilerSheet sheet = parse_profiler_sheet(document, env.system->os().long_version);
  // When diskutil fails, the empty text makes each lookup below come back empty. Storage then
  // falls to the host's section and the disk health to "unknown".
  const std::string disk = env.run_tool("diskutil", {"info", "/"}).value_or("");
  const std::string smart = find_diskutil_value(disk, "SMART Status");
  const auto ports = env.run_tool("networksetup", {"-listallhardwareports"});

  // What the Mac's tools left out, the host's own reader fills where it can.
  platform::SystemFacts& system = *env.system;
  // The fallback replaces whole sections, not rows: a processor section that has a chip but no
  // core count stays as the profiler gave it.
  if (!sheet.cpu) sheet.cpu = host_cpu_section(system.processor_brands(), system.physical_cores());
  if (!sheet.memory) sheet.memory = host_memory_section(system.memory().total_bytes);
  auto storage = storage_section(disk);
  // Goes through the same filter as the device summary, so both show the same disks.
  if (!storage) storage = host_storage_section(listed_disks(system.disks()));

  HardwareDetails details;
  // This order is the order of the sheet, with storage placed between the two loops because it is
  // not part of `sheet`. The loops take pointers so that the sections can be moved out; afterwards
  // those in `sheet` must not be read again, while its flags are still intact.
  for (auto* section : {&sheet.system, &sheet.cpu, &sheet.memory, &sheet.gpu, &sheet.display}) {
    if (*section) details.sections.push_back(std::move(**section));
  }
  if (storage) details.sections.push_back(std::move(*storage));
  for (auto* section : {&sheet.camera, &sheet.audio}) {
    if (*section) details.sections.push_back(std::move(**section));
  }
  details.sections.push_back(network_section(ports, system.interface_names()));
  details.disk_health = disk_health_of(smart);
  details.disk_health_detail = smart;
  const platform::MediaDevices listed =
      platform::read_media_devices([&env](std::string_view folder) { return env.file(folder); });
  // The flags are combined here rather than in the parser, which sees only the profiler's document
  // and not what the system lists.
  details.has_camera = device_flag(sheet.has_camera, listed.camera);
  details.has_mic = device_flag(sheet.has_mic, listed.mic);
  details.has_speaker = device_flag(sheet.has_speaker, listed.speaker);
  return details;
}

}  // namespace pralix
