/*
 * Reads, checks, repairs and writes UTF-8. The three readers walk the bytes through one helper,
 * read_sequence, which says whether a sequence is valid and how many bytes to step over; they
 * differ in what they do with that answer: copy or replace, reject, or build a code point. The
 * reported length is at least 1, so each loop moves on and ends. Encoding goes the other way, one
 * character at a time, and does not check its input.
 */
#include "util/utf8.h"

#include <cstdint>
#include <cstring>

namespace pralix {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Sequence {
  bool valid;
  size_t length;  // of the valid sequence, or of the maximal invalid prefix
};

// Reads the sequence starting at `i`. A broken sequence yields its maximal invalid prefix,
// which becomes one U+FFFD, as common decoders do.
Sequence read_sequence(std::string_view s, size_t i) {
  const auto b0 = static_cast<std::uint8_t>(s[i]);
  if (b0 < 0x80) return {true, 1};
  size_t need;
  // These bounds apply to the second byte alone. E0 and F0 raise the lower one to bar overlong
  // forms, ED lowers the upper one to bar surrogates, and F4 lowers it to stay within U+10FFFF.
  std::uint8_t lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return {false, 1};
  }
  for (size_t k = 1; k <= need; ++k) {
    // Text cut short: E2 82 at the end gives {false, 2}, so both bytes become one U+FFFD.
    if (i + k >= s.size()) return {false, k};
    const auto b = static_cast<std::uint8_t>(s[i + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return {false, k};
  }
  return {true, need + 1};
}

}  // namespace

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const Sequence seq = read_sequence(bytes, i);
    out.append(seq.valid ? bytes.substr(i, seq.length) : kReplacement);
    i += seq.length;
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    // Runs of ASCII, most of most texts, eight bytes at a time.
    if (i + 8 <= bytes.size()) {
      std::uint64_t eight;
      std::memcpy(&eight, bytes.data() + i, 8);
      if ((eight & 0x8080808080808080) == 0) {
        i += 8;
        continue;
      }
    }
    const Sequence seq = read_sequence(bytes, i);
    if (!seq.valid) return false;
    i += seq.length;
  }
  return true;
}

std::u32string decode_utf8(std::string_view bytes) {
  // Indexed by sequence length. E2 82 AC keeps 2 of its lead byte, then grows to 0x82 and 0x20AC.
  constexpr std::uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  std::u32string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const Sequence seq = read_sequence(bytes, i);
    if (!seq.valid) {
      out += U'\uFFFD';
    } else {
      char32_t c = static_cast<std::uint8_t>(bytes[i]) & kLeadBits[seq.length];
      for (size_t k = 1; k < seq.length; ++k)
        c = (c << 6) | (static_cast<std::uint8_t>(bytes[i + k]) & 0x3F);
      out += c;
    }
    i += seq.length;
  }
  return out;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  // The number of continuation bytes: U+20AC has two, giving E2 82 AC.
  const size_t tail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  constexpr std::uint8_t kLeadMarks[] = {0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(kLeadMarks[tail] | (c >> (6 * tail)));
  for (size_t k = tail; k-- > 0;) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char32_t c : text) append_utf8(out, c);
  return out;
}

}  // namespace pralix
