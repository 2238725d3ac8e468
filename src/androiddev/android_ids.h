#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pralix {

// The digits of a binder parcel dump: the text between each pair of quotes, joined, digits only.
std::string service_call_digits(std::string_view parcel_dump);

// Whether the text is 15 ASCII digits with a correct Luhn check digit.
bool imei_is_valid(std::string_view text);

// The IMEI of one `service call iphonesubinfo` answer: the last 15 of its digits when valid.
std::optional<std::string> imei_from_service_call(std::string_view parcel_dump);

// A hardware address as six colon-separated hex pairs in upper case; none for any other text and
// for the placeholder addresses 02:00:00:00:00:00 and 00:00:00:00:00:00.
std::optional<std::string> normalize_mac(std::string_view text);

// The first address among the pieces of the Wi-Fi service's factory-address lines (split at
// white space, "," and "="); "" when none.
std::string wifi_mac_from(std::string_view dumpsys_lines);

}  // namespace pralix
