/*
 * Picks a phone's IMEI and Wi-Fi address out of raw command output. For the IMEI,
 * imei_from_service_call gathers the quoted digits and lets imei_is_valid decide; for the address,
 * wifi_mac_from cuts the text into pieces and takes the first that normalize_mac accepts. Text
 * that fails a check gives none or "".
 */
#include "androiddev/android_ids.h"

#include "util/strings.h"

namespace pralix {

std::string service_call_digits(std::string_view parcel_dump) {
  std::string digits;
  bool quoted = false;
  for (const char c : parcel_dump) {
    // The hex words outside the quotes hold digits too, which must not count.
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted && is_ascii_digit(c)) {
      digits += c;
    }
  }
  return digits;
}

bool imei_is_valid(std::string_view text) {
  if (text.size() != 15) return false;
  int sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!is_ascii_digit(text[i])) return false;
    int digit = text[i] - '0';
    // Counting from the left works only because the length is fixed at 15: the check digit at
    // index 14 stays undoubled. A doubled 8 gives 16, counted as 7.
    if (i % 2 == 1) {
      digit *= 2;
      if (digit > 9) digit -= 9;
    }
    sum += digit;
  }
  return sum % 10 == 0;
}

std::optional<std::string> imei_from_service_call(std::string_view parcel_dump) {
  std::string digits = service_call_digits(parcel_dump);
  if (digits.size() > 15) digits.erase(0, digits.size() - 15);
  if (!imei_is_valid(digits)) return std::nullopt;
  return digits;
}

std::optional<std::string> normalize_mac(std::string_view text) {
  const std::string lowered = lower_case(trim(text));
  if (lowered.size() != 17) return std::nullopt;
  for (size_t i = 0; i < lowered.size(); ++i) {
    const bool separator = i % 3 == 2;
    if (separator ? lowered[i] != ':' : !is_hex_digit(lowered[i], HexLetters::LowerCase)) {
      return std::nullopt;
    }
  }
  if (lowered == "02:00:00:00:00:00" || lowered == "00:00:00:00:00:00") return std::nullopt;
  return upper_case(lowered);
}

std::string wifi_mac_from(std::string_view dumpsys_lines) {
  for (const std::string_view word : split_words(dumpsys_lines)) {
    size_t start = 0;
    while (start <= word.size()) {
      const size_t end = word.find_first_of(",=", start);
      // Without a further separator `end` is npos, and substr cuts the huge count to the rest of
      // the word.
      if (const auto mac = normalize_mac(word.substr(start, end - start))) return *mac;
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  return {};
}

}  // namespace pralix
