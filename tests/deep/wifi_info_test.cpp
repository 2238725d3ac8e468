/*
 * Checks how the Mac's wireless report is turned into the JSON summary of the current link. The
 * string helpers are tested first and separately: mode to generation, channel text to band, signal
 * text to a list of numbers. The last test sends whole documents through parse_wifi and compares
 * the serialized text, so key order and explicit nulls are part of what is checked.
 */
#include "deep/wifi_info.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

using nlohmann::json;

TEST(WifiInfo, GenerationFromThePhyMode) {
  // Letter case does not matter, and the "802." prefix is not needed: "11n only" still gives 4. A
  // mode that is only "g" has no generation.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"802.11be", 7},    {"802.11ax", 6},      {"802.11AX", 6}, {"802.11ac", 5},
      {"802.11n", 4},     {"802.11a/b/g/n", 4}, {"11n only", 4}, {"802.11g", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [mode, generation] : cases) {
    const auto found = wifi_generation(mode);
    // Both sides are brought to optional<int>, and an absent generation is never dereferenced.
    EXPECT_EQ(found ? std::optional<int>(*found) : std::nullopt, generation) << mode;
  }
}

TEST(WifiInfo, BandFromTheChannel) {
  // The band is the trimmed text between the first parenthesis and the comma; a bare channel
  // number has none.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"149 (5GHz, 80MHz)", "5GHz"},
      {"6 (2GHz, 20MHz)", "2GHz"},
      {"37 ( 6GHz , 160MHz) (x)", "6GHz"},
      {"11", std::nullopt},
  };
  for (const auto& [channel, band] : cases) EXPECT_EQ(wifi_band(channel), band) << channel;
}

TEST(WifiInfo, SignalAndNoisePieces) {
  using Values = std::vector<std::int32_t>;
  EXPECT_EQ(dbm_values("-61 dBm / -92 dBm"), (Values{-61, -92}));
  // Repeated units are stripped and a plus sign is accepted.
  EXPECT_EQ(dbm_values("-61dBmdBm/+3"), (Values{-61, 3}));
  // Pieces that are no number leave no gap, so -70 moves to the front.
  EXPECT_EQ(dbm_values("n/a / -70 dBm / -90 dBm"), (Values{-70, -90}));
  EXPECT_EQ(dbm_values("-50 dBm"), (Values{-50}));
  // Out of the 32-bit range, a doubled sign and a fraction: each piece is dropped.
  EXPECT_EQ(dbm_values("-99999999999 dBm / --4 / 4.5"), Values{});
}

TEST(WifiInfo, InterfaceAndLink) {
  struct Case {
    const char* what;
    const char* airport;
    const char* wifi;
  };
  // In the last case "x / -80 dBm" puts -80 in the signal field and leaves the noise null, because
  // dropped pieces hold no place. The rate 54.0 is a JSON float and comes out as null.
  const Case cases[] = {
      {"no interface lists its modes", R"([{"spairport_airport_interfaces": [{"_name": "en0"}]}])",
       "null"},
      {"an interface without a current link",
       R"([{"spairport_airport_interfaces": [{"spairport_supported_phymodes": "802.11 a/b/g/n/ac",
            "spairport_status_information": "spairport_status_off"}]}])",
       R"({"connected":false,"standard":null,"generation":null,"band":null,"channel":null,)"
       R"("signal_dbm":null,"signal_pct":null,"noise_dbm":null,"rate_mbps":null,)"
       R"("supported":"802.11 a/b/g/n/ac"})"},
      {"the last element's first interface with modes; members of other types are missing",
       R"([{"spairport_airport_interfaces": [{"spairport_supported_phymodes": "old"}]},
           {"spairport_airport_interfaces": ["en0", {"_name": "awdl0"},
             {"spairport_supported_phymodes": "802.11 a/b/g/n/ac/ax/be",
              "spairport_status_information": "spairport_status_connected",
              "spairport_current_network_information": {
                "spairport_network_phymode": "802.11g", "spairport_network_channel": "11",
                "spairport_signal_noise": "x / -80 dBm", "spairport_network_rate": 54.0}},
             {"spairport_supported_phymodes": "later"}]},
           {"spairport_airport_interfaces": []}])",
       R"({"connected":true,"standard":"802.11g","generation":null,"band":null,"channel":"11",)"
       R"("signal_dbm":-80,"signal_pct":null,"noise_dbm":null,"rate_mbps":null,)"
       R"("supported":"802.11 a/b/g/n/ac/ax/be"})"},
  };
  for (const auto& c : cases) {
    const json document = {{"SPAirPortDataType", json::parse(c.airport)}};
    EXPECT_EQ(to_json(parse_wifi(document)), c.wifi) << c.what;
  }
  // An object where the list is expected gives null, not an exception.
  EXPECT_EQ(to_json(parse_wifi(json::parse(R"({"SPAirPortDataType": {}})"))), "null");
}

}  // namespace
}  // namespace pralix
