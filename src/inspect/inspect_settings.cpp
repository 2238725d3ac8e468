/*
 * Builds an InspectEnv from JSON settings by taking the shipped environment and overwriting the
 * parts that the settings name. Loading parses the file, then hands the object to the function
 * that applies its members one after another. File roots go in before the media folders and the
 * Android bridge paths are looked at, because both steps ask the environment where a path leads. A
 * malformed member throws from a small helper or from the JSON library, and the applying function
 * rethrows it with one common prefix.
 */
#include "inspect/inspect_settings.h"

#include <fstream>
#include <stdexcept>

#include "platform/media_devices.h"

namespace pralix {
namespace {

using nlohmann::json;

// The fallback stands in only for a missing key. A member that is present but null or of the wrong
// type reaches get, which throws, so a mistyped setting is refused instead of silently becoming
// the default.
template <class T>
T member_or(const json& object, const char* key, T fallback) {
  const auto it = object.find(key);
  return it == object.end() ? fallback : it->get<T>();
}

// A member that may be left out or null.
template <class T>
std::optional<T> optional_member(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return it->get<T>();
}

std::optional<std::string> optional_text(const json& object, const char* key) {
  return optional_member<std::string>(object, key);
}

std::optional<std::uint64_t> optional_count(const json& object, const char* key) {
  return optional_member<std::uint64_t>(object, key);
}

// The match is exact, so "SSD" throws just like a misspelt word. The throw ends the whole load,
// not just this disk.
platform::DiskKind disk_kind(const std::string& word) {
  if (word == "ssd") return platform::DiskKind::Ssd;
  if (word == "hdd") return platform::DiskKind::Hdd;
  if (word == "unknown") return platform::DiskKind::Unknown;
  throw std::runtime_error("unknown disk kind \"" + word + "\"");
}

SystemSnapshot snapshot_from(const json& system) {
  SystemSnapshot s;
  s.processor_brands = member_or(system, "processor_brands", std::vector<std::string>{});
  s.physical_cores = optional_count(system, "physical_cores");
  // A missing "memory" becomes an empty object, so each figure below falls back to 0 by the
  // ordinary path.
  const json memory = member_or(system, "memory", json::object());
  s.memory = {.total_bytes = member_or<std::uint64_t>(memory, "total_bytes", 0),
              .used_bytes = member_or<std::uint64_t>(memory, "used_bytes", 0),
              .swap_total_bytes = member_or<std::uint64_t>(memory, "swap_total_bytes", 0),
              .swap_free_bytes = member_or<std::uint64_t>(memory, "swap_free_bytes", 0)};
  // The loop runs over a temporary copy of the array, which the range-for keeps alive until the
  // loop ends.
  for (const json& disk : member_or(system, "disks", json::array())) {
    s.disks.push_back({.name = member_or<std::string>(disk, "name", ""),
                       .mount = member_or<std::string>(disk, "mount", ""),
                       .file_system = member_or<std::string>(disk, "file_system", ""),
                       .total_bytes = member_or<std::uint64_t>(disk, "total_bytes", 0),
                       .available_bytes = member_or<std::uint64_t>(disk, "available_bytes", 0),
                       .free_bytes = optional_count(disk, "free_bytes"),
                       .kind = disk_kind(member_or<std::string>(disk, "kind", "unknown")),
                       .removable = member_or(disk, "removable", false)});
  }
  s.interface_names = member_or(system, "interface_names", std::vector<std::string>{});
  const json os = member_or(system, "os", json::object());
  s.os = {.kernel_name = member_or<std::string>(os, "kernel_name", ""),
          .long_version = optional_text(os, "long_version"),
          .version = optional_text(os, "version")};
  return s;
}

// The parser stores a non-negative integer as unsigned, but JSON built in code may hold it as
// signed, so the sign is tested only for signed values. 5 passes in either form; -5, 5.0 and "5"
// throw. Without the test, get would wrap -5 to a huge limit.
std::uint64_t count_of(const json& value, const char* key) {
  if (!value.is_number_integer() || (!value.is_number_unsigned() && value < 0)) {
    throw std::runtime_error(std::string(key) + " is no count");
  }
  return value.get<std::uint64_t>();
}

// A limit in milliseconds, where the settings give one.
void read_milliseconds(const json& settings, const char* key, std::chrono::milliseconds& limit) {
  if (const auto value = settings.find(key); value != settings.end()) {
    limit = std::chrono::milliseconds(count_of(*value, key));
  }
}

// The Android bridge lookup and its limits. The lookup sees only what the settings give it: the
// variables they list, the tool's fixed install paths only where a file root places them, and
// the tool's server only at a port they name.
void read_adb_lookup(const json& settings, InspectEnv& env) {
  // The fallback is an empty map, not the variables already in the environment, so the shipped
  // process's own HOME or PATH never shows through.
  env.adb_variables = member_or(settings, "adb_environment", decltype(env.adb_variables){});
  for (const std::string_view fixed : kAdbInstallPaths) {
    if (env.file(fixed) == fixed) env.file_roots.emplace(fixed, "");
  }
  // Drops the port that came with the shipped environment, so leaving the member out means that
  // only the tool is asked.
  env.adb_server_port.reset();
  if (const auto port = settings.find("adb_server_port"); port != settings.end()) {
    // The range is checked before the value is narrowed to 16 bits, where 65536 would wrap to 0.
    if (!port->is_number_unsigned() || *port == 0 || *port > 65535) {
      throw std::runtime_error("adb_server_port is no port");
    }
    env.adb_server_port = port->get<std::uint16_t>();
  }
  if (const auto limit = settings.find("adb_list_limit_secs"); limit != settings.end()) {
    env.adb_list_limit_secs = count_of(*limit, "adb_list_limit_secs");
  }
  if (const auto limit = settings.find("adb_query_limit_secs"); limit != settings.end()) {
    env.adb_query_limit_secs = count_of(*limit, "adb_query_limit_secs");
  }
  read_milliseconds(settings, "adb_server_limit_ms", env.adb_server_limit);
}

// The folders where the system lists cameras and sound devices count as missing unless a file
// root places them, so no settings file reads this machine's devices.
void hide_media_device_folders(InspectEnv& env) {
  // Needs the settings' file roots already in place: a folder that they move comes back changed
  // and is left alone.
  for (const std::string_view folder : platform::media_device_folders()) {
    if (env.file(folder) == folder) env.file_roots.emplace(folder, "");
  }
}

}  // namespace

// Each call starts from a fresh shipped environment, so nothing carries over from one settings
// object to the next.
InspectEnv inspect_env_from_settings(const json& settings) {
  try {
    // Key lookups on an array or a number simply find nothing, so without this check such a file
    // would pass as settings with every member left out.
    if (!settings.is_object()) throw std::runtime_error("not a JSON object");
    InspectEnv env = mac_inspect_env();
    env.tool_paths = member_or(settings, "tool_paths", env.tool_paths);
    env.file_roots = member_or(settings, "file_roots", env.file_roots);
    // Must follow the assignment above, which replaces the whole map and would discard the entries
    // added here.
    hide_media_device_folders(env);
    if (settings.contains("system")) {
      env.system = fixed_system_facts(snapshot_from(settings.at("system")));
    }
    if (settings.contains("now_ms")) {
      const std::chrono::system_clock::time_point now{
          std::chrono::milliseconds(settings.at("now_ms").get<std::int64_t>())};
      // The lambda holds the instant by value, so the clock gives the same time at every call and
      // does not depend on the settings object.
      env.now = [now] { return now; };
    }
    // Null and missing differ: null installs a reader that answers nothing, while a missing member
    // keeps the shipped reader.
    if (const auto boot = settings.find("boot_time_secs"); boot != settings.end()) {
      const std::optional<std::int64_t> secs =
          boot->is_null() ? std::nullopt : std::optional(boot->get<std::int64_t>());
      env.boot_time_secs = [secs] { return secs; };
    }
    env.management_hosts = member_or(settings, "management_hosts", env.management_hosts);
    if (const auto limit = settings.find("update_limit_secs"); limit != settings.end()) {
      env.update_limit_secs = count_of(*limit, "update_limit_secs");
    }
    // Tested with contains because optional_text gives nothing for both cases: null must clear the
    // home folder, a missing member must keep it.
    if (settings.contains("home")) env.home = optional_text(settings, "home");
    read_adb_lookup(settings, env);
    env.usbmuxd_socket = member_or<std::string>(settings, "usbmuxd_socket", "");
    read_milliseconds(settings, "ios_devices_limit_ms", env.ios_devices_limit);
    read_milliseconds(settings, "ios_peek_limit_ms", env.ios_peek_limit);
    return env;
  } catch (const json::exception& e) {
    // The JSON library's exceptions do not derive from std::runtime_error, so they need their own
    // handler to reach callers as the promised type.
    throw std::runtime_error(std::string("inspection settings: ") + e.what());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string("inspection settings: ") + e.what());
  }
}

InspectEnv load_inspect_settings(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("inspection settings: cannot read " + file.string());
  // With exceptions turned off, a syntax error gives a discarded value, so the message below can
  // name the file.
  const json settings = json::parse(in, nullptr, false);
  if (settings.is_discarded()) {
    throw std::runtime_error("inspection settings: " + file.string() + " is not JSON");
  }
  return inspect_env_from_settings(settings);
}

}  // namespace pralix
