#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "plist/codec.h"
#include "util/utf8.h"

namespace pralix::plist {
namespace {

constexpr std::size_t kHeaderSize = 8, kTrailerSize = 32;

std::uint64_t read_be(const std::uint8_t* p, std::size_t width) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

class BinaryReader {
 public:
  explicit BinaryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {
    if (bytes.size() < kHeaderSize + kTrailerSize) throw Error("binary property list too short");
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
      throw Error("binary property list trailer is inconsistent");
    }
    // Shared references may expand a small list into a huge value, and a reference loop would
    // never end: the values made and the bytes copied are counted against a budget.
    budget_ = std::min<std::uint64_t>(32 * bytes.size() + 65536, 256u << 20);
  }

  Value top() { return object(top_object_, 0); }

 private:
  void spend(std::uint64_t cost) {
    if (cost > budget_) throw Error("binary property list expands beyond its size");
    budget_ -= cost;
  }

  std::uint64_t object_offset(std::uint64_t ref) const {
    if (ref >= object_count_) throw Error("object reference out of range");
    const std::uint64_t offset =
        read_be(bytes_.data() + offset_table_ + ref * offset_size_, offset_size_);
    if (offset < kHeaderSize || offset >= offset_table_) throw Error("object offset out of range");
    return offset;
  }

  // `count` bytes at `at`, which must lie before the offset table.
  const std::uint8_t* span_at(std::uint64_t at, std::uint64_t count) const {
    if (at > offset_table_ || count > offset_table_ - at) throw Error("object runs past its end");
    return bytes_.data() + at;
  }

  // The length of a data, string or collection object: the marker's low nibble, or when that is
  // 15 an integer object that follows the marker. `at` moves past the length.
  std::uint64_t length(std::uint8_t marker, std::uint64_t& at) const {
    const std::uint64_t low = marker & 0x0F;
    if (low != 0x0F) return low;
    const std::uint8_t int_marker = *span_at(at, 1);
    if ((int_marker & 0xF0) != 0x10 || (int_marker & 0x0F) > 3) {
      throw Error("object length is not an integer");
    }
    const std::size_t width = std::size_t(1) << (int_marker & 0x0F);
    const std::uint64_t v = read_be(span_at(at + 1, width), width);
    at += 1 + width;
    return v;
  }

  Integer integer(std::uint8_t marker, std::uint64_t at) const {
    const unsigned power = marker & 0x0F;
    if (power > 4) throw Error("integer wider than 16 bytes");
    const std::size_t width = std::size_t(1) << power;
    const std::uint8_t* p = span_at(at, width);
    if (width < 8) return Integer(read_be(p, width));
    if (width == 8) return Integer(static_cast<std::int64_t>(read_be(p, 8)));
    // 16 bytes: the high half is 0 for an unsigned value above the signed range, or all ones
    // for a negative one.
    const std::uint64_t high = read_be(p, 8), low = read_be(p + 8, 8);
    if (high == 0) return Integer(low);
    if (high == ~std::uint64_t(0) && (low >> 63)) return Integer(static_cast<std::int64_t>(low));
    throw Error("integer beyond 64 bits");
  }

  double real(std::uint8_t marker, std::uint64_t at) const {
    const unsigned power = marker & 0x0F;
    if (power == 2) return std::bit_cast<float>(std::uint32_t(read_be(span_at(at, 4), 4)));
    if (power == 3) return std::bit_cast<double>(read_be(span_at(at, 8), 8));
    throw Error("real of unsupported width");
  }

  std::string utf16_string(std::uint64_t at, std::uint64_t units) const {
    const std::uint8_t* p = span_at(at, units * 2);
    std::u32string text;
    for (std::uint64_t i = 0; i < units; ++i) {
      const char32_t unit = char32_t(read_be(p + 2 * i, 2));
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units) {
        const char32_t next = char32_t(read_be(p + 2 * i + 2, 2));
        if (next >= 0xDC00 && next <= 0xDFFF) {
          text.push_back(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
          ++i;
          continue;
        }
      }
      if (unit >= 0xD800 && unit <= 0xDFFF) throw Error("string holds a lone surrogate");
      text.push_back(unit);
    }
    return encode_utf8(text);
  }

  std::vector<std::uint64_t> refs(std::uint64_t at, std::uint64_t count) const {
    if (count > offset_table_ / ref_size_) throw Error("object runs past its end");
    const std::uint8_t* p = span_at(at, count * ref_size_);
    std::vector<std::uint64_t> out(count);
    for (std::uint64_t i = 0; i < count; ++i) out[i] = read_be(p + i * ref_size_, ref_size_);
    return out;
  }

  Value object(std::uint64_t ref, int depth) {
    if (depth > kMaxNesting) throw Error("property list nested too deeply");
    spend(16);
    std::uint64_t at = object_offset(ref);
    const std::uint8_t marker = *span_at(at, 1);
    ++at;
    switch (marker >> 4) {
      case 0x0:
        if (marker == 0x08) return false;
        if (marker == 0x09) return true;
        throw Error("unsupported object in binary property list");
      case 0x1:
        return integer(marker, at);
      case 0x2:
        return real(marker, at);
      case 0x3: {
        if (marker != 0x33) throw Error("date of unsupported width");
        const double since_2001 = std::bit_cast<double>(read_be(span_at(at, 8), 8));
        if (std::isnan(since_2001)) throw Error("date that is no number");
        return Date{since_2001};
      }
      case 0x4: {
        const std::uint64_t size = length(marker, at);
        const std::uint8_t* p = span_at(at, size);
        spend(size);
        return Bytes(p, p + size);
      }
      case 0x5: {
        const std::uint64_t size = length(marker, at);
        const std::uint8_t* p = span_at(at, size);
        spend(size);
        if (std::any_of(p, p + size, [](std::uint8_t c) { return c > 0x7F; })) {
          throw Error("ASCII string holds a byte above 127");
        }
        return std::string(reinterpret_cast<const char*>(p), size);
      }
      case 0x6: {
        const std::uint64_t units = length(marker, at);
        if (units > offset_table_ / 2) throw Error("object runs past its end");
        spend(units * 3);
        return utf16_string(at, units);
      }
      case 0xA: {
        const std::uint64_t count = length(marker, at);
        Array array;
        for (std::uint64_t item : refs(at, count)) array.push_back(object(item, depth + 1));
        return array;
      }
      case 0xD: {
        const std::uint64_t count = length(marker, at);
        if (count > offset_table_ / 2) throw Error("object runs past its end");
        const auto keys = refs(at, count);
        const auto values = refs(at + count * ref_size_, count);
        Dictionary dictionary;
        for (std::uint64_t i = 0; i < count; ++i) {
          Value key = object(keys[i], depth + 1);
          const std::string* text = key.get_if<std::string>();
          if (!text) throw Error("dictionary key is not a string");
          dictionary.insert(*text, object(values[i], depth + 1));
        }
        return dictionary;
      }
      default:
        throw Error("unsupported object in binary property list");
    }
  }

  std::span<const std::uint8_t> bytes_;
  unsigned offset_size_ = 0, ref_size_ = 0;
  std::uint64_t object_count_ = 0, top_object_ = 0, offset_table_ = 0;
  std::uint64_t budget_ = 0;
};

}  // namespace

Value read_binary_plist(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), "bplist00", kHeaderSize) != 0) {
    throw Error("not a binary property list");
  }
  return BinaryReader(bytes).top();
}

}  // namespace pralix::plist
