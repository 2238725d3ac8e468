#include <bit>
#include <cstring>

#include "plist/budget.h"
#include "plist/codec.h"
#include "plist/in_place.h"
#include "util/utf8.h"

namespace pralix::plist {
namespace {

constexpr std::size_t kHeaderSize = 8, kTrailerSize = 32;

std::uint16_t byte_swapped(std::uint16_t v) {
  return __builtin_bswap16(v);
}
std::uint32_t byte_swapped(std::uint32_t v) {
  return __builtin_bswap32(v);
}
std::uint64_t byte_swapped(std::uint64_t v) {
  return __builtin_bswap64(v);
}

// The big-endian number of `width` bytes at `p`; the usual widths in one load each.
std::uint64_t read_be(const std::uint8_t* p, std::size_t width) {
  const auto load = [p](auto v) {
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = byte_swapped(v);
    return std::uint64_t(v);
  };
  switch (width) {
    case 1:
      return p[0];
    case 2:
      return load(std::uint16_t());
    case 4:
      return load(std::uint32_t());
    case 8:
      return load(std::uint64_t());
  }
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

// Whether all `size` bytes at `p` are below 128. Every byte is looked at, eight at a time, so
// that the loops need no early exit.
bool all_ascii(const std::uint8_t* p, std::uint64_t size) {
  std::uint64_t bits = 0, i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, p + i, 8);
    bits |= eight;
  }
  for (; i < size; ++i) bits |= p[i];
  return (bits & 0x8080808080808080) == 0;
}

class BinaryReader {
 public:
  explicit BinaryReader(std::span<const std::uint8_t> bytes)
      : bytes_(bytes), budget_(bytes.size()) {
    if (bytes.size() < kHeaderSize + kTrailerSize) {
      throw Error(ErrorKind::truncated, "binary property list too short");
    }
    const std::uint8_t* trailer = bytes.data() + bytes.size() - kTrailerSize;
    offset_size_ = trailer[6];
    ref_size_ = trailer[7];
    object_count_ = read_be(trailer + 8, 8);
    top_object_ = read_be(trailer + 16, 8);
    offset_table_ = read_be(trailer + 24, 8);
    const std::uint64_t table_end_limit = bytes.size() - kTrailerSize;
    if (offset_size_ < 1 || offset_size_ > 8 || ref_size_ < 1 || ref_size_ > 8 ||
        object_count_ == 0 || top_object_ >= object_count_ || offset_table_ < kHeaderSize ||
        offset_table_ > table_end_limit ||
        object_count_ > (table_end_limit - offset_table_) / offset_size_) {
      throw Error(ErrorKind::bad_offset, "binary property list trailer is inconsistent");
    }
  }

  Value top() {
    budget_.spend_values(1);
    return object(top_object_, 0);
  }

 private:
  std::uint64_t object_offset(std::uint64_t ref) const {
    if (ref >= object_count_) throw Error(ErrorKind::bad_offset, "object reference out of range");
    const std::uint64_t offset =
        read_be(bytes_.data() + offset_table_ + ref * offset_size_, offset_size_);
    if (offset < kHeaderSize || offset >= offset_table_) {
      throw Error(ErrorKind::bad_offset, "object offset out of range");
    }
    return offset;
  }

  // `count` bytes at `at`, which must lie before the offset table.
  const std::uint8_t* span_at(std::uint64_t at, std::uint64_t count) const {
    if (at > offset_table_ || count > offset_table_ - at) {
      throw Error(ErrorKind::truncated, "object runs past its end");
    }
    return bytes_.data() + at;
  }

  // `count` items of `width` bytes at `at`, without overflowing.
  const std::uint8_t* items_at(std::uint64_t at, std::uint64_t count, std::uint64_t width) const {
    if (count > offset_table_ / width) {
      throw Error(ErrorKind::truncated, "object runs past its end");
    }
    return span_at(at, count * width);
  }

  // The length of a data, string or collection object: the marker's low nibble, or when that is
  // 15 an integer object that follows the marker. `at` moves past the length.
  std::uint64_t length(std::uint8_t marker, std::uint64_t& at) const {
    const std::uint64_t low = marker & 0x0F;
    if (low != 0x0F) return low;
    const std::uint8_t int_marker = *span_at(at, 1);
    if ((int_marker & 0xF0) != 0x10 || (int_marker & 0x0F) > 3) {
      throw Error(ErrorKind::malformed, "object length is not an integer");
    }
    const std::size_t width = std::size_t(1) << (int_marker & 0x0F);
    const std::uint64_t v = read_be(span_at(at + 1, width), width);
    at += 1 + width;
    return v;
  }

  // Integers of 1, 2 and 4 bytes are unsigned, of 8 bytes signed, of 16 bytes the 128-bit
  // two's-complement value: one beyond 64 bits is kept, and gives no 64-bit number.
  Integer integer(std::uint8_t marker, std::uint64_t at) const {
    const unsigned power = marker & 0x0F;
    if (power > 4) throw Error(ErrorKind::bad_number, "integer wider than 16 bytes");
    const std::size_t width = std::size_t(1) << power;
    const std::uint8_t* p = span_at(at, width);
    if (width < 8) return Integer(read_be(p, width));
    if (width == 8) return Integer(static_cast<std::int64_t>(read_be(p, 8)));
    return Integer::from_bits(read_be(p, 8), read_be(p + 8, 8));
  }

  double real(std::uint8_t marker, std::uint64_t at) const {
    const unsigned power = marker & 0x0F;
    if (power == 2) return std::bit_cast<float>(std::uint32_t(read_be(span_at(at, 4), 4)));
    if (power == 3) return std::bit_cast<double>(read_be(span_at(at, 8), 8));
    throw Error(ErrorKind::bad_number, "real of unsupported width");
  }

  std::string utf16_string(std::uint64_t at, std::uint64_t units) {
    const std::uint8_t* p = items_at(at, units, 2);
    // Each unit takes at most three bytes of UTF-8 (a pair of them four).
    budget_.spend_text(3 * units);
    std::string text;
    text.reserve(3 * units);
    for (std::uint64_t i = 0; i < units; ++i) {
      const char32_t unit = char32_t(read_be(p + 2 * i, 2));
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
        const char32_t next = char32_t(read_be(p + 2 * i + 2, 2));
        if (next >= 0xDC00 && next <= 0xDFFF) {
          append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
          ++i;
          continue;
        }
      }
      if (unit >= 0xD800 && unit <= 0xDFFF) {
        throw Error(ErrorKind::bad_text, "string holds a lone surrogate");
      }
      append_utf8(text, unit);
    }
    return text;
  }

  // The text of a string object, ASCII (marker 0x5n) or UTF-16 (0x6n); `at` is past the marker.
  std::string text(std::uint8_t marker, std::uint64_t at) {
    if ((marker >> 4) == 0x6) return utf16_string(at, length(marker, at));
    const std::uint64_t size = length(marker, at);
    const std::uint8_t* p = span_at(at, size);
    if (!all_ascii(p, size)) {
      throw Error(ErrorKind::bad_text, "ASCII string holds a byte above 127");
    }
    budget_.spend_text(size);
    return std::string(reinterpret_cast<const char*>(p), size);
  }

  // The text of a dictionary's key, which must be a string object.
  std::string key_text(std::uint64_t ref_number, int depth) {
    if (depth > kMaxNesting) throw Error(ErrorKind::too_deep, "property list nested too deeply");
    const std::uint64_t at = object_offset(ref_number);
    const std::uint8_t marker = *span_at(at, 1);
    if ((marker >> 4) != 0x5 && (marker >> 4) != 0x6) {
      throw Error(ErrorKind::malformed, "dictionary key is not a string");
    }
    return text(marker, at + 1);
  }

  // The reference of item `i` of a run of references at `p` (checked by `items_at`): read from
  // the list itself, so a collection costs nothing before its values are charged.
  std::uint64_t ref(const std::uint8_t* p, std::uint64_t i) const {
    return read_be(p + i * ref_size_, ref_size_);
  }

  // The value of an object whose own slot (in its container, or the top) is already charged.
  Value object(std::uint64_t ref_number, int depth) {
    if (depth > kMaxNesting) throw Error(ErrorKind::too_deep, "property list nested too deeply");
    std::uint64_t at = object_offset(ref_number);
    const std::uint8_t marker = *span_at(at, 1);
    ++at;
    switch (marker >> 4) {
      case 0x0:
        if (marker == 0x08) return false;
        if (marker == 0x09) return true;
        throw Error(ErrorKind::malformed, "unsupported object in binary property list");
      case 0x1:
        return integer(marker, at);
      case 0x2:
        return real(marker, at);
      case 0x3:
        // Any number, even one outside what XML can show: one odd date must not cost a device's
        // whole reply. The writer refuses what it cannot write back.
        if (marker != 0x33) throw Error(ErrorKind::bad_date, "date of unsupported width");
        return Date{std::bit_cast<double>(read_be(span_at(at, 8), 8))};
      case 0x4: {
        const std::uint64_t size = length(marker, at);
        const std::uint8_t* p = span_at(at, size);
        budget_.spend(size);
        // Made at its size and copied in one move: built from the range, the wiping allocator
        // would have each byte constructed on its own.
        Bytes bytes(size);
        if (size != 0) std::memcpy(bytes.data(), p, size);
        return bytes;
      }
      case 0x5:
      case 0x6:
        return text(marker, at);
      case 0xA: {
        const std::uint64_t count = length(marker, at);
        const std::uint8_t* refs = items_at(at, count, ref_size_);
        budget_.spend_values(count);
        Array array;
        array.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
          array.emplace_back(InPlace{[&] { return object(ref(refs, i), depth + 1); }});
        }
        return array;
      }
      case 0xD: {
        const std::uint64_t count = length(marker, at);
        const std::uint8_t* keys = items_at(at, count, 2 * std::uint64_t(ref_size_));
        const std::uint8_t* values = keys + count * ref_size_;
        budget_.spend_entries(count);
        std::vector<Dictionary::Entry> entries;
        entries.reserve(count);
        for (std::uint64_t i = 0; i < count; ++i) {
          // The key before its value: a braced list is read from left to right.
          entries.emplace_back(InPlace{[&] {
            return Dictionary::Entry{key_text(ref(keys, i), depth + 1),
                                     object(ref(values, i), depth + 1)};
          }});
        }
        return Dictionary(std::move(entries));
      }
      default:
        throw Error(ErrorKind::malformed, "unsupported object in binary property list");
    }
  }

  std::span<const std::uint8_t> bytes_;
  Budget budget_;
  unsigned offset_size_ = 0, ref_size_ = 0;
  std::uint64_t object_count_ = 0, top_object_ = 0, offset_table_ = 0;
};

}  // namespace

Value read_binary_plist(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), "bplist00", kHeaderSize) != 0) {
    throw Error(ErrorKind::malformed, "not a binary property list");
  }
  return BinaryReader(bytes).top();
}

}  // namespace pralix::plist
