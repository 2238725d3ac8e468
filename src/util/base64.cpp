#include "util/base64.h"

#include <sodium.h>

#include <bit>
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

// Sixteen characters, or sixteen bytes, as one value that GCC and Clang work on with the
// processor's vector instructions, lane by lane. They are compared as signed bytes, which the
// processors compare at once: every character of the alphabet is below 128, and one above stands
// below all of them.
using Lanes = std::uint8_t __attribute__((vector_size(16)));
using SignedLanes = std::int8_t __attribute__((vector_size(16)));
using Words = std::uint32_t __attribute__((vector_size(16)));
static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");

// Sixteen characters at once, their values packed into twelve bytes at `out`: false, and
// nothing written that counts, when one of them is outside the alphabet. Each lane's value comes
// from comparisons and masks, the same steps for every character.
bool decode_16(const char* text, std::uint8_t* out) {
  Lanes c;
  std::memcpy(&c, text, sizeof c);
  const SignedLanes signed_c = SignedLanes(c);
  const auto within = [&signed_c](std::int8_t low, std::int8_t high) {
    return Lanes((signed_c >= low) & (signed_c <= high));
  };
  const Lanes upper = within('A', 'Z'), lower = within('a', 'z'), digit = within('0', '9');
  const Lanes plus = Lanes(signed_c == '+'), slash = Lanes(signed_c == '/');
  const Lanes values =
      (upper & (c - 65)) | (lower & (c - 71)) | (digit & (c + 4)) | (plus & 62) | (slash & 63);
  const Lanes inside = upper | lower | digit | plus | slash;
  std::uint64_t halves[2];
  std::memcpy(halves, &inside, sizeof halves);
  // Each word holds a group of four values, the first in its lowest byte.
  Words w;
  std::memcpy(&w, &values, sizeof w);
  const Words bits = (w & 0x3F) << 18 | (w >> 8 & 0x3F) << 12 | (w >> 16 & 0x3F) << 6 | w >> 24;
  std::uint64_t pairs[2];
  std::memcpy(pairs, &bits, sizeof pairs);
  // Two groups' 24 bits at a time, the first group's at the top, stored highest byte first.
  for (int half = 0; half < 2; ++half) {
    const std::uint64_t six = (pairs[half] & 0xFFFFFF) << 40 | (pairs[half] >> 32) << 16;
    const std::uint64_t in_order = __builtin_bswap64(six);
    std::memcpy(out + 6 * half, &in_order, 6);
  }
  return (halves[0] & halves[1]) == ~std::uint64_t(0);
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
