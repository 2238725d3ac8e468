#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json_writer.h"

namespace pralix {

// The Wi-Fi interface and its current link.
struct WifiInfo {
  bool connected = false;
  std::optional<std::string> standard;  // the link's PHY mode, such as "802.11ax"
  std::optional<std::uint8_t> generation;
  std::optional<std::string> band;  // such as "5GHz"
  std::optional<std::string> channel;
  std::optional<std::int32_t> signal_dbm;
  std::optional<std::uint32_t> signal_pct;  // not given on a Mac
  std::optional<std::int32_t> noise_dbm;
  std::optional<std::uint32_t> rate_mbps;
  std::optional<std::string> supported;  // the PHY modes the interface supports
};

void write(JsonWriter& w, const WifiInfo& w_info);

// From the "SPAirPortDataType" list of the profiler document; nothing without an interface
// that lists its supported PHY modes.
std::optional<WifiInfo> parse_wifi(const nlohmann::json& document);

// 7, 6, 5 or 4 for a PHY mode (802.11be, ax, ac, n); nothing for older or unknown modes.
std::optional<std::uint8_t> wifi_generation(std::string_view phy_mode);

// The band of a channel text: "149 (5GHz, 80MHz)" gives "5GHz"; nothing without a "(".
std::optional<std::string> wifi_band(std::string_view channel);

// The pieces of "-61 dBm / -92 dBm" that read as whole numbers, in order.
std::vector<std::int32_t> dbm_values(std::string_view signal_noise);

}  // namespace pralix
