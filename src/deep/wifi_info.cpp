/*
 * Extracts the Wi-Fi interface and its current link from a profiler document. parse_wifi picks an
 * interface, fills in what holds without a link, and then adds the link's figures if there is a
 * link. The small text parsers turn the tool's display strings into a generation, a band and dBm
 * figures. Each of them signals unreadable text by an absent or shorter result, so one bad field
 * does not discard the record.
 */
#include "deep/wifi_info.h"

#include <limits>

#include "device/tool_json.h"
#include "util/numbers.h"
#include "util/strings.h"

namespace pralix {

using nlohmann::json;

namespace {

// The first interface of an element that lists its supported modes.
const json* wifi_interface(const json& element) {
  const json* interfaces = json_member(element, "spairport_airport_interfaces");
  if (!interfaces || !interfaces->is_array()) return nullptr;
  for (const json& interface : *interfaces) {
    // The pointer refers into the caller's document and is valid only as long as that document is.
    if (json_text_member(interface, "spairport_supported_phymodes")) return &interface;
  }
  return nullptr;
}

// Parses in 64 bits first so that the range can be checked before narrowing: 2147483648 gives
// nothing instead of wrapping to a negative number.
std::optional<std::int32_t> parse_i32(std::string_view text) {
  const auto n = parse_i64(text);
  if (!n || *n < std::numeric_limits<std::int32_t>::min() ||
      *n > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*n);
}

}  // namespace

void write(JsonWriter& w, const WifiInfo& i) {
  w.begin_object();
  w.field("connected", i.connected)
      .field("standard", i.standard)
      .field("generation", i.generation)
      .field("band", i.band)
      .field("channel", i.channel)
      .field("signal_dbm", i.signal_dbm)
      .field("signal_pct", i.signal_pct)
      .field("noise_dbm", i.noise_dbm)
      .field("rate_mbps", i.rate_mbps)
      .field("supported", i.supported);
  w.end_object();
}

std::optional<std::uint8_t> wifi_generation(std::string_view phy_mode) {
  const std::string mode = ascii_lower(phy_mode);
  // The newest mode is tested first, because a text may name several: "802.11a/b/g/n/ac/ax"
  // matches both "ax" and "ac" and must give 6.
  if (contains(mode, "be")) return 7;
  if (contains(mode, "ax")) return 6;
  if (contains(mode, "ac")) return 5;
  if (mode.ends_with('n') || contains(mode, "11n")) return 4;
  return std::nullopt;
}

std::optional<std::string> wifi_band(std::string_view channel) {
  const size_t open = channel.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  // The "(" was found, so open + 1 is at most the text's length, which substr accepts.
  std::string_view inside = channel.substr(open + 1);
  inside = inside.substr(0, inside.find('('));
  inside = inside.substr(0, inside.find(','));
  return std::string(trim(inside));
}

std::vector<std::int32_t> dbm_values(std::string_view text) {
  std::vector<std::int32_t> values;
  while (true) {
    // For "-61 dBm / -92 dBm" the first piece is trimmed to "-61 dBm", loses its unit and is
    // trimmed again to "-61". The second round finds no slash, so substr takes the rest and gives
    // -92.
    const size_t slash = text.find('/');
    std::string_view piece = trim(text.substr(0, slash));
    while (piece.ends_with("dBm")) piece.remove_suffix(3);
    if (const auto value = parse_i32(trim(piece))) values.push_back(*value);
    // Tested after the piece is read, so that the last piece, or a text without a slash, still
    // counts.
    if (slash == std::string_view::npos) return values;
    text.remove_prefix(slash + 1);
  }
}

std::optional<WifiInfo> parse_wifi(const json& document) {
  const json* elements = json_member(document, "SPAirPortDataType");
  if (!elements || !elements->is_array()) return std::nullopt;
  const json* interface = nullptr;
  for (const json& element : *elements) {
    // There is no break, so the last element with a matching interface wins, although within an
    // element the first match does.
    if (const json* found = wifi_interface(element)) interface = found;
  }
  if (!interface) return std::nullopt;

  WifiInfo wifi;
  wifi.supported = json_text_member(*interface, "spairport_supported_phymodes");
  wifi.connected =
      json_text_member(*interface, "spairport_status_information") == "spairport_status_connected";
  const json* link = json_member(*interface, "spairport_current_network_information");
  // Without a link the record still carries the supported modes and the connection state.
  if (!link || !link->is_object()) return wifi;
  wifi.standard = json_text_member(*link, "spairport_network_phymode");
  if (wifi.standard) wifi.generation = wifi_generation(*wifi.standard);
  wifi.channel = json_text_member(*link, "spairport_network_channel");
  if (wifi.channel) wifi.band = wifi_band(*wifi.channel);
  if (const auto signal_noise = json_text_member(*link, "spairport_signal_noise")) {
    // The order matters: the first figure is taken as the signal and the second as the noise. A
    // single figure leaves the noise absent.
    const auto values = dbm_values(*signal_noise);
    if (values.size() > 0) wifi.signal_dbm = values[0];
    if (values.size() > 1) wifi.noise_dbm = values[1];
  }
  wifi.rate_mbps = json_u32_member(*link, "spairport_network_rate");
  return wifi;
}

}  // namespace pralix
