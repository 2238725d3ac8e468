/*
 * Checks how the readings of a computer's tools and of its own system become the sections and rows
 * of the hardware details. Most tests hand literal text or JSON to one parser or builder and
 * compare the JSON text of the result, so the order of rows, the separators and a section's
 * absence are checked too. The last two run read_hardware_details as a whole: an InspectEnv holds
 * fixed system facts, FakeTools answers for the tools, and a temporary folder takes the place of
 * the device folders.
 */
#include "device/hardware_details.h"

#include <gtest/gtest.h>

#include "device/tool_json.h"
#include "support/fake_tools.h"
#include "support/temp_dir.h"

namespace pralix {
namespace {

using nlohmann::json;

// An absent section reads as a word that no JSON array can equal, so it cannot be mistaken for a
// section with an empty list of rows.
std::string rows_json(const std::optional<DetailSection>& section) {
  return section ? to_json(section->rows) : "none";
}

TEST(DetailRows, BuildersGiveNothingRatherThanAnEmptyRow) {
  // The blanks on both sides are cut, the line feed included.
  EXPECT_EQ(to_json(*detail_row("d.ram", "  16 GB\n")), R"({"key":"d.ram","value":"16 GB"})");
  // The no-break space counts as blank too. It takes two bytes in UTF-8, so a trim that knows only
  // the ASCII blanks would leave it and make a row.
  EXPECT_FALSE(detail_row("d.ram", " \t\u00A0").has_value());
  // A formatted row's value keeps its arguments as they are; one filled argument is enough.
  EXPECT_EQ(to_json(*detail_row_with_format("d.gpu", "fmt.gpuCores", {" M1 ", ""})),
            R"({"key":"d.gpu","value":" M1  · ","fmt":"fmt.gpuCores","args":[" M1 ",""]})");
  // Arguments are stored untrimmed but judged trimmed: a space and an empty text together fill
  // nothing, so there is no row.
  EXPECT_FALSE(detail_row_with_format("d.gpu", "fmt.gpuCores", {" ", ""}).has_value());
  EXPECT_EQ(to_json(detail_row_literal("d.wifi", "no")), R"({"key":"d.wifi","value":"no"})");

  // Of an absent row, a filled one and one with a blank value, only the filled one stays. Callers
  // can therefore list every candidate row without testing each.
  const auto section =
      detail_section("cpu", {std::nullopt, detail_row("d.chip", "M1"), detail_row("d.cores", " ")});
  // Stops the test here if the section is missing, since the next line dereferences it.
  ASSERT_TRUE(section);
  EXPECT_EQ(to_json(*section), R"({"id":"cpu","rows":[{"key":"d.chip","value":"M1"}]})");
  // A section whose rows all fall away is absent itself, so a section from this builder has at
  // least one row.
  EXPECT_FALSE(detail_section("cpu", {std::nullopt, detail_row("d.chip", "")}).has_value());
}

// Four numbers after the prefix give the format with the first, third and fourth of them: 10:4:6:0
// becomes 10, 6 and 0. With any other count in these cases only the first number is kept, so 8:4:4
// gives 8 and 1:2:3:4:5 gives 1. The prefix may be missing or doubled, and an empty text gives no
// row.
TEST(HardwareDetails, ProcessorCoreFormats) {
  struct Case {
    const char* text;
    const char* row;
  };
  const Case cases[] = {
      {"proc 10:4:6:0",
       R"({"key":"d.cores","value":"10 · 6 · 0","fmt":"fmt.coresPerfEff","args":["10","6","0"]})"},
      {"proc proc 12:8:4:0",
       R"({"key":"d.cores","value":"12 · 4 · 0","fmt":"fmt.coresPerfEff","args":["12","4","0"]})"},
      {"proc 8:4:4", R"({"key":"d.cores","value":"8"})"},
      {"8", R"({"key":"d.cores","value":"8"})"},
      {"proc 1:2:3:4:5", R"({"key":"d.cores","value":"1"})"},
      {"", "none"},
  };
  for (const auto& c : cases) {
    const auto row = cores_row(c.text);
    EXPECT_EQ(row ? to_json(*row) : "none", c.row) << c.text;
  }
}

// One data type feeds two sections: an entry's own fields make the graphics rows, and its
// spdisplays_ndrvs member makes the display rows. An entry may carry either without the other, and
// the section left without rows is then absent.
TEST(HardwareDetails, GraphicsAndDisplays) {
  struct Case {
    const char* what;
    const char* displays;  // the SPDisplaysDataType member
    const char* gpu_rows;
    const char* display_rows;
  };
  // A resolution is rewritten for reading: "3024 x 1964 @ 120.00Hz" gets a multiplication sign,
  // loses its zero decimals and gains a space before Hz. An empty _spdisplays_resolution gives way
  // to spdisplays_resolution, as for LG. Studio has no resolution at all and keeps its row with an
  // empty second argument, while the display with a blank name and no resolution gets none. Only
  // spdisplays_yes selects the main display's format.
  const Case cases[] = {
      {"a GPU without cores is a plain row, with its memory",
       R"([{"sppci_model": "Radeon Pro 560X", "spdisplays_vram": "4 GB"}])",
       R"([{"key":"d.gpu","value":"Radeon Pro 560X"},{"key":"d.vram","value":"4 GB"}])", "none"},
      {"cores give a format, model first", R"([{"sppci_model": "Apple M1", "sppci_cores": "8"}])",
       R"([{"key":"d.gpu","value":"Apple M1 · 8","fmt":"fmt.gpuCores","args":["Apple M1","8"]}])",
       "none"},
      {"Color LCD without a connection type is built in; the main one has its format",
       R"([{"spdisplays_ndrvs": [{"_name": "Color LCD", "spdisplays_main": "spdisplays_yes",
            "_spdisplays_resolution": "3024 x 1964 @ 120.00Hz"}]}])",
       "none",
       R"([{"key":"d.displayBuiltin","value":"Color LCD · 3024 × 1964 @ 120 Hz",)"
       R"("fmt":"fmt.displayMain","args":["Color LCD","3024 × 1964 @ 120 Hz"]}])"},
      {"displays given as one object, built in by name or by connection",
       R"([{"spdisplays_ndrvs": {"_name": "Built-in Retina Display",
                                 "spdisplays_resolution": "2560 x 1600"}},
           {"spdisplays_ndrvs": [{"_name": "Studio", "spdisplays_main": "spdisplays_no",
                                  "spdisplays_connection_type": "spdisplays_internal"},
                                 {"_name": "LG", "_spdisplays_resolution": "",
                                  "spdisplays_resolution": "1920 x 1080 @ 75.00Hz"},
                                 {"_name": " ", "spdisplays_resolution": ""}]}])",
       "none",
       R"([{"key":"d.displayBuiltin","value":"Built-in Retina Display · 2560 × 1600",)"
       R"("fmt":"fmt.display","args":["Built-in Retina Display","2560 × 1600"]},)"
       R"({"key":"d.displayBuiltin","value":"Studio · ","fmt":"fmt.display","args":["Studio",""]},)"
       R"({"key":"d.displayExternal","value":"LG · 1920 × 1080 @ 75 Hz","fmt":"fmt.display",)"
       R"("args":["LG","1920 × 1080 @ 75 Hz"]}])"},
      {"one GPU given as an object", R"({"sppci_model": "Intel Iris"})",
       R"([{"key":"d.gpu","value":"Intel Iris"}])", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The double braces make an object with one member, because nlohmann reads a list of pairs
    // that each begin with a string as an object.
    const json document = {{"SPDisplaysDataType", json::parse(c.displays)}};
    // Without a system name the sheet rests on the document alone.
    const ProfilerSheet sheet = parse_profiler_sheet(document, std::nullopt);
    EXPECT_EQ(rows_json(sheet.gpu), c.gpu_rows);
    EXPECT_EQ(rows_json(sheet.display), c.display_rows);
  }
}

TEST(HardwareDetails, CamerasAndAudioDevices) {
  // A number, a filled text and true all mark a direction as present; an empty text and null do
  // not. Headset has both directions and so gives two rows, microphone first. The device without a
  // name gives no row, and the audio entry without _items is passed over.
  const json document = json::parse(R"({
    "SPCameraDataType": [{"_name": "  "}, {"_name": ""}, {"spcamera_model-id": "x"}],
    "SPAudioDataType": [{"_items": [
      {"_name": "", "coreaudio_device_input": 1},
      {"_name": "USB Speaker", "coreaudio_device_output": true},
      {"_name": "Nothing", "coreaudio_device_input": "", "coreaudio_device_output": null},
      {"_name": "Headset", "coreaudio_device_input": "2", "coreaudio_device_output": 2}
    ]}, {"_name": "no items"}]
  })");
  const ProfilerSheet sheet = parse_profiler_sheet(document, std::nullopt);
  // A camera whose name is only blanks is a camera without a row.
  EXPECT_EQ(sheet.has_camera, true);
  EXPECT_EQ(rows_json(sheet.camera), "none");
  // The flags are optionals, so they are compared with true: a bare truth test would ask only
  // whether a value is there and would pass for one that holds false.
  EXPECT_EQ(sheet.has_mic, true);
  EXPECT_EQ(sheet.has_speaker, true);
  EXPECT_EQ(rows_json(sheet.audio),
            R"([{"key":"d.speaker","value":"USB Speaker"},{"key":"d.mic","value":"Headset"},)"
            R"({"key":"d.speaker","value":"Headset"}])");

  // The audio list was read here, but its one device has an empty input and no output. Both flags
  // are then false, which means ruled out, and not empty, which means not read.
  const ProfilerSheet silent = parse_profiler_sheet(json::parse(R"({"SPAudioDataType": [{"_items":
      [{"_name": "Line", "coreaudio_device_input": ""}]}]})"),
                                                    std::nullopt);
  EXPECT_EQ(silent.has_mic, false);
  EXPECT_EQ(silent.has_speaker, false);
  // No camera data type: the camera was not read.
  EXPECT_EQ(silent.has_camera, std::nullopt);
}

TEST(HardwareDetails, SystemRowsWithoutAProfiler) {
  // The null document is what parse_tool_json gives for a tool without output. The parser has to
  // accept it, and the system row then comes from the second argument alone.
  const ProfilerSheet sheet = parse_profiler_sheet(nullptr, "macOS 14.5 Sonoma");
  EXPECT_EQ(rows_json(sheet.system), R"([{"key":"d.os","value":"macOS 14.5 Sonoma"}])");
  // The list holds addresses because a braced list of the sections themselves would copy each one.
  for (const auto* section :
       {&sheet.cpu, &sheet.memory, &sheet.gpu, &sheet.display, &sheet.camera, &sheet.audio}) {
    EXPECT_FALSE(section->has_value());
  }
  // A model identifier alone, and the processor type when the chip type is missing.
  const ProfilerSheet intel =
      parse_profiler_sheet(json::parse(R"({"SPHardwareDataType": [{"machine_model": "iMac19,1",
          "cpu_type": "6-Core Intel Core i5", "chip_type": "", "serial_number": "W8"}]})"),
                           std::nullopt);
  // Without a machine name the identifier stands alone in its parentheses. The serial number is
  // masked even at two characters, so W8 shows as two dots. The raw string needs its own delimiter
  // because the text contains a closing parenthesis followed by a quote, which would end a plain
  // one.
  EXPECT_EQ(rows_json(intel.system),
            R"~([{"key":"d.model","value":"(iMac19,1)"},{"key":"d.serial","value":"••"}])~");
  // An empty chip_type counts as missing, so cpu_type supplies the name.
  EXPECT_EQ(rows_json(intel.cpu), R"([{"key":"d.chip","value":"6-Core Intel Core i5"}])");
}

TEST(HardwareDetails, JsonValueReaders) {
  const json item = json::parse(
      R"({"s": "text", "t": true, "f": false, "n": 8, "x": 2.5, "z": null, "l": [1], "o": {}})");
  // Texts, booleans and numbers read as text; null, lists, objects and a missing key all read as
  // empty. A caller needs only one test for emptiness, whatever the tool put there.
  const std::pair<const char*, const char*> texts[] = {
      {"s", "text"}, {"t", "true"}, {"f", "false"}, {"n", "8"},      {"x", "2.5"},
      {"z", ""},     {"l", ""},     {"o", ""},      {"missing", ""},
  };
  for (const auto& [key, text] : texts) EXPECT_EQ(json_text_value(item, key), text) << key;
  // Asking an array for a member gives the empty text too, where nlohmann's own access by key
  // would throw.
  EXPECT_EQ(json_text_value(json::array({item}), "s"), "");
  // Null becomes no elements, an array its elements, and any other value a list of one, so a
  // single object can be walked like a list.
  EXPECT_TRUE(json_as_list(nullptr).empty());
  EXPECT_EQ(json_as_list(json::array({1, 2})), (std::vector<json>{1, 2}));
  EXPECT_EQ(json_as_list("one"), (std::vector<json>{"one"}));
  // Missing output and output that does not parse as a whole both become null. Text after the
  // closing brace spoils the whole document, while blanks and a line feed around it do no harm.
  EXPECT_TRUE(parse_tool_json(std::nullopt).is_null());
  EXPECT_TRUE(parse_tool_json("{\"a\": 1} trailing").is_null());
  EXPECT_EQ(parse_tool_json(" {\"a\": 1}\n"), json({{"a", 1}}));
}

TEST(HardwareDetails, StorageRowsAndSmartWords) {
  // The size ends before its first parenthesis, which drops the byte and unit counts. Solid State
  // is turned into a type, so No gives HDD.
  EXPECT_EQ(
      rows_json(storage_section(
          "   Disk Size:    1.0 TB (1000555581440 Bytes) (exactly 1954210120 512-Byte-Units)\n"
          "   Solid State:               No\n"
          "   Protocol:                  SATA\n"
          "   SMART Status:              Verified\n")),
      R"([{"key":"d.diskSize","value":"1.0 TB"},{"key":"d.diskType","value":"HDD"},)"
      R"({"key":"d.diskBus","value":"SATA"},{"key":"d.smart","value":"Verified"}])");
  // The type row needs exactly "Yes" or "No".
  EXPECT_EQ(rows_json(storage_section("   Solid State: yes\n   Protocol: USB\n")),
            R"([{"key":"d.diskBus","value":"USB"}])");
  EXPECT_EQ(rows_json(storage_section("")), "none");
  // A label without a value and a label that is not there read alike, as empty, and disk_health_of
  // turns that into unknown.
  EXPECT_EQ(find_diskutil_value("   SMART Status:\n", "SMART Status"), "");
  EXPECT_EQ(find_diskutil_value("Mount Point: /\n", "SMART Status"), "");

  // The words are compared exactly, case included: "verified" is not "Verified" and gives warn, as
  // does any wording here that is neither known nor empty.
  const std::pair<const char*, const char*> words[] = {
      {"", "unknown"},           {"Verified", "ok"},
      {"Failing", "fail"},       {"Not Supported", "unknown"},
      {"About to Fail", "warn"}, {"verified", "warn"},
  };
  for (const auto& [smart, health] : words) EXPECT_EQ(disk_health_of(smart), health) << smart;
}

TEST(HardwareDetails, NetworkRows) {
  struct Case {
    std::optional<std::string> ports;
    std::vector<std::string> interfaces;
    const char* rows;
  };
  // The Wi-Fi row is there in each case, as yes or no, even when the port list is missing. An
  // Ethernet row appears only when there is one to report: en0 as the Wi-Fi device gives none, and
  // en0 with en5 gives a single row, not one each.
  const Case cases[] = {
      {"Hardware Port: Wi-Fi\nDevice: en0\n",
       {"lo0", "en0"},
       R"([{"key":"d.wifi","value":"yes"}])"},
      {"Hardware Port: Ethernet\nDevice: en0\n",
       {"en0", "bridge0", "en5"},
       R"([{"key":"d.wifi","value":"no"},{"key":"d.ethernet","value":"yes"}])"},
      {std::nullopt, {}, R"([{"key":"d.wifi","value":"no"}])"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_json(network_section(c.ports, c.interfaces).rows), c.rows) << c.rows;
  }
}

// The flags say which hands-on tests the check offers: a test is left out only when a reading
// found no such device. The profiler reads the Mac; elsewhere the system's own device folders tell.
TEST(HardwareDetails, DeviceFlagsFromTheProfilerAndTheSystemsDeviceFolders) {
  // Missing and Empty must stay apart: a folder that is not there was not read and leaves the test
  // offered, while an empty one is a reading that found no device.
  enum class Folder { Missing, Empty, Listed };
  struct Case {
    const char* what;
    std::optional<std::string> profiler;  // the `system_profiler -json` output; none: no output
    Folder video, sound;
    bool camera, mic, speaker;
  };
  // Each device is decided by itself. An empty audio list rules out microphone and speaker but
  // leaves the unread camera at true, and an empty camera list wins over a video folder that lists
  // a camera.
  const Case cases[] = {
      {"no profiler output, no folders", std::nullopt, Folder::Missing, Folder::Missing, true, true,
       true},
      {"output that is no object", R"(["SPCameraDataType"])", Folder::Missing, Folder::Missing,
       true, true, true},
      {"no camera data type: the camera stays; audio read as empty", R"({"SPAudioDataType": []})",
       Folder::Missing, Folder::Missing, true, false, false},
      {"an empty camera list rules the camera out", R"({"SPCameraDataType": []})", Folder::Missing,
       Folder::Missing, false, true, true},
      {"a null data type was not read", R"({"SPCameraDataType": null})", Folder::Missing,
       Folder::Missing, true, true, true},
      {"the folders list a camera and a playback device", std::nullopt, Folder::Listed,
       Folder::Listed, true, false, true},
      {"empty folders list nothing", std::nullopt, Folder::Empty, Folder::Empty, false, false,
       false},
      {"the profiler's reading stands over the folders", R"({"SPCameraDataType": []})",
       Folder::Listed, Folder::Missing, false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FakeTools tools;
    const std::vector<std::string> args = {"-json", "SPHardwareDataType", "SPDisplaysDataType",
                                           "SPCameraDataType", "SPAudioDataType"};
    if (c.profiler) tools.answer("system_profiler", args, *c.profiler);
    testing::TempDir dir;
    // Gives a path for Missing as well, without creating it. The reader then meets an absent
    // folder in the temporary tree and not the device folders of the machine that runs the test.
    const auto place = [&dir](Folder folder, const char* name) {
      const std::filesystem::path path = dir.path() / name;
      if (folder != Folder::Missing) std::filesystem::create_directories(path);
      return path.string();
    };
    InspectEnv env;
    env.system = fixed_system_facts({});
    env.file_roots = {{"/sys/class/video4linux", place(c.video, "video4linux")},
                      {"/proc/asound", place(c.sound, "asound")}};
    if (c.video == Folder::Listed) dir.write("video4linux/video0", "");
    if (c.sound == Folder::Listed) {
      // A card with a playback device only, and the name that links to it.
      dir.write("asound/card0/pcm0p/info", "");
      dir.write("asound/card0/id", "PCH\n");
      // The link's target is relative to the link's own folder, so PCH leads to asound/card0. In
      // ALSA's naming the final p of pcm0p means playback and a c would mean capture, so this card
      // gives a speaker and no microphone.
      std::filesystem::create_directory_symlink("card0", dir.path() / "asound/PCH");
    }
    const HardwareDetails details = read_hardware_details(env);
    EXPECT_EQ(details.has_camera, c.camera);
    EXPECT_EQ(details.has_mic, c.mic);
    EXPECT_EQ(details.has_speaker, c.speaker);
  }
}

// Where the Mac's tools give nothing, the host's own reader fills the processor, memory and
// storage sections; a section that a tool read stands.
TEST(HardwareDetails, TheHostsOwnReaderFillsWhatTheMacsToolsLeaveOut) {
  const std::vector<std::string> profiler_args = {
      "-json", "SPHardwareDataType", "SPDisplaysDataType", "SPCameraDataType", "SPAudioDataType"};
  // Reads the details with the same host facts for whichever tools are set up, and gives one line
  // for each section. The order of the sections is thus compared too, and a section without rows
  // shows by its absence.
  const auto sections = [&](testing::FakeTools& tools) {
    InspectEnv env;
    // The model is listed once for each thread, so two entries on one core give "1 · 2". Memory is
    // counted in units of 2^30 bytes, 34359738368 being 32 GB, and disks in units of 10^9,
    // 1000204886016 being 1000.2 GB. The removable disk must not appear in the storage section.
    env.system = fixed_system_facts(
        {.processor_brands = {"AMD Ryzen 7 5800X", "AMD Ryzen 7 5800X"},
         .physical_cores = 1,
         .memory = {.total_bytes = 34'359'738'368},
         .disks = {{.name = "/dev/nvme0n1p2",
                    .mount = "/",
                    .total_bytes = 1'000'204'886'016,
                    .available_bytes = 600'000'000'000,
                    .free_bytes = 650'000'000'000,
                    .kind = platform::DiskKind::Ssd},
                   {.name = "/dev/sdb1",
                    .mount = "/media/stick",
                    .total_bytes = 64'000'000'000,
                    .removable = true}},
         .os = {.kernel_name = "Linux", .long_version = "Debian GNU/Linux 12 bookworm"}});
    std::string ids;
    for (const auto& section : read_hardware_details(env).sections) {
      ids += section.id + ":" + to_json(section.rows) + "\n";
    }
    return ids;
  };

  testing::FakeTools none;
  EXPECT_EQ(sections(none),
            R"(system:[{"key":"d.os","value":"Debian GNU/Linux 12 bookworm"}])"
            "\n"
            R"(cpu:[{"key":"d.chip","value":"AMD Ryzen 7 5800X"},)"
            R"({"key":"d.cores","value":"1 · 2","fmt":"fmt.coresThreads","args":["1","2"]}])"
            "\n"
            R"(memory:[{"key":"d.ram","value":"32 GB"}])"
            "\n"
            R"(storage:[{"key":"d.diskSize","value":"/dev/nvme0n1p2 · 1000.2 GB","fmt":"fmt.disk",)"
            R"("args":["/dev/nvme0n1p2","1000.2 GB"]},{"key":"d.diskType","value":"SSD"}])"
            "\n"
            R"(network:[{"key":"d.wifi","value":"no"}])"
            "\n");

  testing::FakeTools mac;
  mac.answer("system_profiler", profiler_args,
             R"({"SPHardwareDataType": [{"chip_type": "Apple M2", "physical_memory": "8 GB"}]})")
      .answer("diskutil", {"info", "/"}, "   Disk Size: 245.1 GB (245107195904 Bytes)\n");
  // A section read by a tool is taken whole and not topped up from the host: the processor has no
  // cores row and the storage no type row, though the host facts could supply both. Only the
  // system name still comes from the host.
  EXPECT_EQ(sections(mac), R"(system:[{"key":"d.os","value":"Debian GNU/Linux 12 bookworm"}])"
                           "\n"
                           R"(cpu:[{"key":"d.chip","value":"Apple M2"}])"
                           "\n"
                           R"(memory:[{"key":"d.ram","value":"8 GB"}])"
                           "\n"
                           R"(storage:[{"key":"d.diskSize","value":"245.1 GB"}])"
                           "\n"
                           R"(network:[{"key":"d.wifi","value":"no"}])"
                           "\n");
}

}  // namespace
}  // namespace pralix
