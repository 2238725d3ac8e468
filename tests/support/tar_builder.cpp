#include "support/tar_builder.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace pralix::testing {
namespace {

void put(std::string& header, size_t at, size_t width, std::string_view value) {
  std::memcpy(header.data() + at, value.data(), std::min(width, value.size()));
}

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
    put_octal(header, 124, 12, e.data.size());
    put_octal(header, 136, 12, 0);
    header[156] = e.type;
    put(header, 157, 100, e.link);
    put(header, 257, 6, std::string_view("ustar\0", 6));
    put(header, 263, 2, "00");
    put(header, 148, 8, "        ");
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    put_octal(header, 148, 7, sum);
    out += header;
    out += e.data;
    out.append((512 - e.data.size() % 512) % 512, '\0');
  }
  out.append(1024, '\0');
  return out;
}

std::string gzip_of(std::string_view data) {
  z_stream z{};
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out(deflateBound(&z, uLong(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = uInt(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
  return out;
}

}  // namespace pralix::testing
