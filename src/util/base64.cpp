#include "util/base64.h"

#include <sodium.h>

#include <cstring>

namespace pralix {

std::string to_base64(std::span<const std::uint8_t> bytes) {
  const int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string text(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), variant);
  text.pop_back();  // the terminating zero
  return text;
}

namespace {

// The value (0 to 63) of a base64 character, or −1 for one outside the alphabet, worked out
// without branches or tables that depend on it, since the text may be a key.
inline int sextet(unsigned char c) {
  const int x = c;
  int v = -1;
  v += (((0x40 - x) & (x - 0x5B)) >> 8) & (x - 64);  // 'A' to 'Z': 0 to 25
  v += (((0x60 - x) & (x - 0x7B)) >> 8) & (x - 70);  // 'a' to 'z': 26 to 51
  v += (((0x2F - x) & (x - 0x3A)) >> 8) & (x + 5);   // '0' to '9': 52 to 61
  v += (((0x2A - x) & (x - 0x2C)) >> 8) & 63;        // '+': 62
  v += (((0x2E - x) & (x - 0x30)) >> 8) & 64;        // '/': 63
  return v;
}

// Sixteen characters at once, their values packed into twelve bytes at `out`: false, and
// nothing written that counts, when one of them is outside the alphabet. The same arithmetic on
// every character lets the compiler work on all sixteen together.
bool decode_16(const char* text, std::uint8_t* out) {
  std::uint8_t values[16];
  int outside = 0;
  for (int i = 0; i < 16; ++i) {
    const int v = sextet(static_cast<unsigned char>(text[i]));
    outside |= v;
    values[i] = std::uint8_t(v);
  }
  for (int group = 0; group < 4; ++group) {
    const std::uint8_t* v = values + 4 * group;
    out[3 * group] = std::uint8_t(v[0] << 2 | v[1] >> 4);
    out[3 * group + 1] = std::uint8_t(v[1] << 4 | v[2] >> 2);
    out[3 * group + 2] = std::uint8_t(v[2] << 6 | v[3]);
  }
  return outside >= 0;
}

}  // namespace

std::optional<SecureBytes> from_base64(std::string_view text, const char* ignored) {
  const auto is_ignored = [ignored](char c) {
    return ignored != nullptr && std::strchr(ignored, c) != nullptr;
  };
  SecureBytes bytes(text.size() / 4 * 3 + 3);
  std::size_t size = 0, at = 0;
  std::uint32_t bits = 0;
  unsigned bit_count = 0;
  while (at < text.size()) {
    // Runs of sixteen characters at once, when the text is at the start of a group of four.
    if (bit_count == 0 && at + 16 <= text.size() && size + 12 <= bytes.size() &&
        sextet(text[at]) >= 0 && decode_16(text.data() + at, bytes.data() + size)) {
      size += 12;
      at += 16;
      continue;
    }
    const int v = sextet(text[at]);
    if (v < 0) {
      if (!is_ignored(text[at])) break;
      ++at;
      continue;
    }
    bits = bits << 6 | std::uint32_t(v);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      bytes[size++] = std::uint8_t(bits >> bit_count);
    }
    ++at;
  }
  // What is left over is at most two characters' worth, with its unused bits zero, and is
  // followed by one "=" for each two bits of it.
  if (bit_count > 4 || (bits & ((1u << bit_count) - 1)) != 0) return std::nullopt;
  for (unsigned padding = bit_count / 2; padding > 0; ++at) {
    if (at == text.size()) return std::nullopt;
    if (text[at] == '=') {
      --padding;
    } else if (!is_ignored(text[at])) {
      return std::nullopt;
    }
  }
  while (at < text.size() && is_ignored(text[at])) ++at;
  if (at != text.size()) return std::nullopt;
  bytes.resize(size);
  return bytes;
}

}  // namespace pralix
