/*
 * Checks how device identifiers are cut out of raw command output and validated. For an IMEI, the
 * digits are first collected from a parcel dump, then reduced to fifteen and tested. For a Wi-Fi
 * address, the text is searched piece by piece for one that normalises. A value that fails its
 * check is reported as absent and not passed on as read.
 */
#include "androiddev/android_ids.h"

#include <gtest/gtest.h>

namespace pralix {
namespace {

// A parcel dump as `service call iphonesubinfo` prints it, the IMEI spread over UTF-16 words.
constexpr const char* kParcel =
    "Result: Parcel(\n"
    "  0x00000000: 00000000 0000000f 00350033 00320033 '........3.5.3.2.'\n"
    "  0x00000010: 00380031 00330030 00320039 00350033 '1.8.0.3.9.2.3.5.'\n"
    "  0x00000020: 00350033 00000034                   '3.5.4...        ')\n";

// Only characters between single quotes are searched, because the hex words outside them hold
// digits too. The dots inside the quotes are skipped, so the three rows join into one run of
// fifteen digits.
TEST(AndroidIds, ParcelDigitsAreTheQuotedDigits) {
  EXPECT_EQ(service_call_digits(kParcel), "353218039235354");
  EXPECT_EQ(service_call_digits("Result: Parcel(00000000 ffffffec)"), "");
  EXPECT_EQ(service_call_digits("12 '34' 56 '78"), "3478");  // an unclosed quote runs to the end
}

// In 490154203237518 every second digit from the right is doubled, with 9 taken off results above
// 9; the sum is 60, a multiple of ten. Ending in 7 it is 59 and fails. Fifteen zeros sum to 0, so
// they pass.
TEST(AndroidIds, ImeisNeedFifteenDigitsAndTheLuhnCheck) {
  const std::pair<const char*, bool> cases[] = {
      {"353218039235354", true},   {"490154203237518", true},
      {"490154203237517", false},  {"49015420323751", false},
      {"4901542032375180", false}, {"49015420323751a", false},
      {"000000000000000", true},   {"", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(imei_is_valid(text), valid) << text;

  // Unlike imei_is_valid, which refuses sixteen digits, this path shortens the run before the
  // check.
  EXPECT_EQ(imei_from_service_call(kParcel), "353218039235354");
  // Sixteen digits: the last fifteen count.
  EXPECT_EQ(imei_from_service_call("'9490154203237518'"), "490154203237518");
  EXPECT_EQ(imei_from_service_call("'490154203237517'"), std::nullopt);
  EXPECT_EQ(imei_from_service_call(""), std::nullopt);
}

// Surrounding white space is dropped and letters are raised. Two well-formed addresses, all zeros
// and 02:00:00:00:00:00, are refused as placeholders. "aabb:cc:dd:ee:ff:" has the right length and
// five colons, so the position of each colon has to be checked.
TEST(AndroidIds, MacAddressesAreNormalisedOrRefused) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {" aa:bb:cc:dd:ee:ff\n", "AA:BB:CC:DD:EE:FF"},
      {"0A:1b:2C:3d:4E:5f", "0A:1B:2C:3D:4E:5F"},
      {"02:00:00:00:00:00", std::nullopt},
      {"00:00:00:00:00:00", std::nullopt},
      {"aa:bb:cc:dd:ee", std::nullopt},
      {"aa:bb:cc:dd:ee:fg", std::nullopt},
      {"aa-bb-cc-dd-ee-ff", std::nullopt},
      {"aabb:cc:dd:ee:ff:", std::nullopt},
      {"null", std::nullopt},
  };
  for (const auto& [text, mac] : cases) EXPECT_EQ(normalize_mac(text), mac) << text;
}

// A refused address does not end the search: the second line's address answers here, and the valid
// one after it is ignored. When nothing is accepted the result is an empty string, not nullopt.
TEST(AndroidIds, TheWifiAddressIsTheFirstAcceptedPiece) {
  EXPECT_EQ(wifi_mac_from("mFactoryMacAddress=02:00:00:00:00:00\n"), "");
  EXPECT_EQ(wifi_mac_from("factory mac: aa:bb:cc:dd:ee:ff, randomized=false"), "AA:BB:CC:DD:EE:FF");
  EXPECT_EQ(wifi_mac_from("mFactoryMacAddress=02:00:00:00:00:00\n"
                          "wifi_sta_factory_mac_address=3c:a6:f6:11:22:33\n"
                          "other=44:55:66:77:88:99"),
            "3C:A6:F6:11:22:33");
  EXPECT_EQ(wifi_mac_from(""), "");
}

}  // namespace
}  // namespace pralix
