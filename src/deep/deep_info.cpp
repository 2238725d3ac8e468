/*
 * Gathers the deeper details of a Mac from the system's memory reading, its boot time and a few
 * command-line tools. Each tool's answer is optional, and a tool that gives none leaves its part
 * empty while the rest is still filled in. The profiler's single JSON document feeds the power,
 * Wi-Fi, Bluetooth and port parsers in turn.
 */
#include "deep/deep_info.h"

#include <cmath>

#include "device/tool_json.h"
#include "util/rounding.h"
#include "util/strings.h"

namespace pralix {
namespace {

constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;

// 17,179,869,184 bytes give 16.0.
double gib(std::uint64_t bytes) {
  return round1(static_cast<double>(bytes) / kGiB);
}

}  // namespace

void write(JsonWriter& w, const DeepInfo& d) {
  w.begin_object();
  w.field("model_name", d.model_name)
      .field("vendor", d.vendor)
      .field("uptime_secs", d.uptime_secs)
      .field("mem_total_gb", d.mem_total_gb)
      .field("mem_used_gb", d.mem_used_gb)
      .field("swap_used_gb", d.swap_used_gb)
      .field("power", d.power)
      .field("wifi", d.wifi)
      .field("bluetooth", d.bluetooth)
      .field("ports", d.ports)
      .field("soldered", d.soldered)
      .field("apple_silicon", d.apple_silicon);
  w.end_object();
}

std::uint64_t uptime_secs(std::chrono::system_clock::time_point now,
                          std::optional<std::int64_t> boot_time_secs) {
  if (!boot_time_secs) return 0;
  const double secs = std::chrono::duration<double>(now.time_since_epoch()).count() -
                      static_cast<double>(*boot_time_secs);
  // Both times fit in 64 signed bits, so a positive difference fits in 64 unsigned ones.
  return secs > 0 ? static_cast<std::uint64_t>(secs) : 0;
}

std::optional<std::string> parse_product_name(std::string_view text) {
  constexpr std::string_view kKey = "\"product-name\" = <\"";
  for (const std::string_view line : split_lines(text)) {
    const size_t at = line.find(kKey);
    if (at == std::string_view::npos) continue;
    std::string_view value = line.substr(at + kKey.size());
    // A line holding "product-name" = <"MacBook Pro"> gives MacBook Pro. Without the closing mark
    // `find` answers npos and the rest of the line is taken. A blank value lets the search go on
    // to the next line.
    value = trim(value.substr(0, value.find("\">")));
    if (!value.empty()) return std::string(value);
  }
  return std::nullopt;
}

DeepInfo read_deep_info(const InspectEnv& env) {
  DeepInfo info;
  const platform::MemoryReading memory = env.system->memory();
  info.mem_total_gb = gib(memory.total_bytes);
  info.mem_used_gb = gib(memory.used_bytes);
  // Both sizes are unsigned, so a free size above the total would wrap to a huge number; it gives
  // 0 instead.
  info.swap_used_gb = gib(memory.swap_total_bytes > memory.swap_free_bytes
                              ? memory.swap_total_bytes - memory.swap_free_bytes
                              : 0);
  info.uptime_secs = uptime_secs(env.now(), env.boot_time_secs());

  // No output becomes empty text, in which no name is found, so the model name stays unset.
  info.model_name = parse_product_name(
      env.run_tool("ioreg", {"-r", "-d", "1", "-k", "product-name"}).value_or(""));
  info.vendor = "Apple";
  const auto brand = env.run_tool("sysctl", {"-n", "machdep.cpu.brand_string"});
  // Without a brand string the machine counts as not Apple silicon, and `soldered` follows it.
  info.apple_silicon = brand && brand->find("Apple") != std::string::npos;
  info.soldered = info.apple_silicon;

  // All five data types are asked for in one run, so the profiler is started once and the parsers
  // below share its document.
  const nlohmann::json document = parse_tool_json(env.run_tool(
      "system_profiler", {"-json", "SPPowerDataType", "SPAirPortDataType", "SPBluetoothDataType",
                          "SPThunderboltDataType", "SPUSBDataType"}));
  // Power draws on a second source as well, the battery's registry entry from `ioreg`.
  info.power = parse_power(document, env.run_tool("ioreg", {"-rn", "AppleSmartBattery", "-l"}));
  info.wifi = parse_wifi(document);
  info.bluetooth = parse_bluetooth(document);
  info.ports = parse_ports(document);
  return info;
}

}  // namespace pralix
