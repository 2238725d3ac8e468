/*
 * Makes the key text and compares a presented key with it. bridge_key draws 16 random bytes and
 * passes them to z85_encode, whose length check they meet; key_matches then works on the finished
 * text alone.
 */
#include "lib/bridge_key.h"

#include <unistd.h>

#include <array>
#include <stdexcept>

namespace pralix {
namespace {

constexpr std::string_view kZ85Alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

}  // namespace

std::string z85_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() % 4 != 0) throw std::invalid_argument("z85 input length is not a multiple of 4");
  std::string out;
  out.reserve(bytes.size() / 4 * 5);
  for (size_t i = 0; i < bytes.size(); i += 4) {
    // The first byte is the most significant, whatever the machine's own byte order.
    std::uint32_t value = std::uint32_t(bytes[i]) << 24 | std::uint32_t(bytes[i + 1]) << 16 |
                          std::uint32_t(bytes[i + 2]) << 8 | std::uint32_t(bytes[i + 3]);
    char group[5];
    // Remainders come out lowest digit first, so the group is filled from its end: bytes 0, 0, 0,
    // 86 give 86 = 1 * 85 + 1 and the text "00011".
    for (int j = 4; j >= 0; --j) {
      group[j] = kZ85Alphabet[value % 85];
      value /= 85;
    }
    out.append(group, 5);
  }
  return out;
}

std::optional<std::string> bridge_key() {
  std::array<std::uint8_t, 16> raw{};
  if (getentropy(raw.data(), raw.size()) != 0) return std::nullopt;
  return z85_encode(raw);
}

bool key_matches(std::string_view expected, std::string_view presented) {
  if (expected.size() != presented.size()) return false;
  // Differences are gathered without an early exit, so the time taken does not tell where the
  // first mismatch lies.
  unsigned char diff = 0;
  for (size_t i = 0; i < expected.size(); ++i) diff |= expected[i] ^ presented[i];
  return diff == 0;
}

}  // namespace pralix
