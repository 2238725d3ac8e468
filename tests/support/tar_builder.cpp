/*
 * Writes tar archives byte by byte and compresses data as gzip, both in memory. An archive is
 * built by filling one zeroed 512-byte header per entry at fixed offsets, with the checksum last
 * as it covers the other fields, followed by the padded data. The result can be passed on to the
 * gzip function.
 */
#include "support/tar_builder.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace pralix::testing {
namespace {

// Cuts a value longer than its field; after a shorter one the bytes already in the header remain.
void put(std::string& header, size_t at, size_t width, std::string_view value) {
  std::memcpy(header.data() + at, value.data(), std::min(width, value.size()));
}

// Writes width - 1 digits with leading zeros and leaves the field's last byte alone: 0755 in a
// width of 8 becomes "0000755" and the zero byte behind it. The value has to fit in those digits.
void put_octal(std::string& header, size_t at, size_t width, unsigned long long value) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*llo", int(width - 1), value);
  put(header, at, width - 1, digits);
}

}  // namespace

std::string tar_of(const std::vector<TarEntry>& entries) {
  std::string out;
  for (const TarEntry& e : entries) {
    std::string header(512, '\0');
    put(header, 0, 100, e.name);
    put_octal(header, 100, 8, e.mode);
    put_octal(header, 108, 8, 0);
    put_octal(header, 116, 8, 0);
    put_octal(header, 124, 12, e.declared_size.value_or(e.data.size()));
    put_octal(header, 136, 12, 0);
    header[156] = e.type;
    put(header, 157, 100, e.link);
    // The length is given because the magic includes its zero byte, at which a plain literal would
    // end.
    put(header, 257, 6, std::string_view("ustar\0", 6));
    put(header, 263, 2, "00");
    // The checksum is taken with its own field counted as eight blanks. Its six digits then
    // replace the first six; 512 bytes add up to at most 130560, octal 377000, so they suffice.
    put(header, 148, 8, "        ");
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    put_octal(header, 148, 7, sum);
    out += header;
    out += e.data;
    // Pads to a whole block by the real data, whatever size was declared: 5 bytes get 507 zeros,
    // while 512 or none get nothing thanks to the outer remainder.
    out.append((512 - e.data.size() % 512) % 512, '\0');
  }
  out.append(1024, '\0');
  return out;
}

std::string gzip_of(std::string_view data, std::uint64_t zeros) {
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out;
  std::string window(std::size_t(1) << 20, '\0');
  const std::string zero_block(window.size(), '\0');
  // Feeds one piece of input, keeping what comes out.
  const auto feed = [&](std::string_view input, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.avail_in = uInt(input.size());
    int status = Z_OK;
    // A full window means that more output may be waiting, so deflate runs again. When finishing,
    // it also runs until the status is no longer Z_OK, which on success is Z_STREAM_END.
    do {
      z.next_out = reinterpret_cast<Bytef*>(window.data());
      z.avail_out = uInt(window.size());
      status = deflate(&z, flush);
      out.append(window.data(), window.size() - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && status == Z_OK));
    return status;
  };
  feed(data, Z_NO_FLUSH);
  // Takes at most one block of 1 MiB per round, so 2.5 MiB go in as 1, 1 and 0.5; the minimum
  // keeps the unsigned count from wrapping below zero.
  for (; zeros > 0; zeros -= std::min<std::uint64_t>(zeros, zero_block.size())) {
    feed(std::string_view(zero_block).substr(0, std::min<std::uint64_t>(zeros, zero_block.size())),
         Z_NO_FLUSH);
  }
  const int status = feed({}, Z_FINISH);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

}  // namespace pralix::testing
