#include "update/archive.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace pralix {
namespace {

constexpr std::size_t kBlock = 512;

UpdateError bad_archive(std::string_view why) {
  return UpdateError{"the update archive is not usable: " + std::string(why)};
}

// A NUL-terminated (or full-width) text field of a header.
std::string_view header_text(std::span<const std::uint8_t> header, size_t at, size_t width) {
  const char* start = reinterpret_cast<const char*>(header.data() + at);
  return std::string_view(start, std::find(start, start + width, '\0') - start);
}

// An octal number field, padded with spaces or NULs; nothing when it holds anything else
// (including the base-256 form of very large values).
std::optional<std::uint64_t> header_octal(std::span<const std::uint8_t> header, size_t at,
                                          size_t width) {
  std::uint64_t value = 0;
  bool digits = false, ended = false;
  for (size_t i = at; i < at + width; ++i) {
    const std::uint8_t c = header[i];
    if (c >= '0' && c <= '7' && !ended) {
      if (value >> 60) return std::nullopt;
      value = value * 8 + (c - '0');
      digits = true;
    } else if (c == ' ' || c == '\0') {
      ended = ended || digits;
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  return value;
}

bool checksum_holds(std::span<const std::uint8_t> header) {
  const auto stored = header_octal(header, 148, 8);
  std::uint64_t sum = 0;
  for (size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : header[i];
  return stored && *stored == sum;
}

// A name that stays inside the folder it is unpacked in: relative, no ".." component.
bool is_contained_name(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  while (!name.empty()) {
    const size_t slash = name.find('/');
    if (name.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    name.remove_prefix(slash + 1);
  }
  return true;
}

}  // namespace

Outcome<std::vector<std::uint8_t>> gunzip(std::span<const std::uint8_t> compressed,
                                          std::size_t limit) {
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return bad_archive("cannot start gunzip");
  z.next_in = const_cast<Bytef*>(compressed.data());
  z.avail_in = uInt(std::min<std::size_t>(compressed.size(), UINT32_MAX));

  // One byte of room past the limit tells a stream that is too long from one that just fits.
  std::vector<std::uint8_t> out;
  int status = Z_OK;
  while (status == Z_OK) {
    const std::size_t before = out.size();
    out.resize(std::min(limit + 1, before + (std::size_t(1) << 20)));
    z.next_out = out.data() + before;
    z.avail_out = uInt(out.size() - before);
    status = inflate(&z, Z_NO_FLUSH);
    out.resize(out.size() - z.avail_out);
    if (out.size() > limit) {
      inflateEnd(&z);
      return bad_archive("it unpacks to more than the largest program allowed");
    }
    // No progress: the input ended early, unless only the output was full.
    if (status == Z_BUF_ERROR && z.avail_out == 0 && z.avail_in != 0) status = Z_OK;
  }
  inflateEnd(&z);
  if (status != Z_STREAM_END) return bad_archive("it is not a complete gzip stream");
  return out;
}

Outcome<std::vector<std::uint8_t>> single_executable_of_tar(std::span<const std::uint8_t> tar) {
  std::optional<std::vector<std::uint8_t>> program;
  size_t at = 0;
  for (;;) {
    if (at > tar.size() || tar.size() - at < kBlock)
      return bad_archive("the tar ends inside a header");
    const auto header = tar.subspan(at, kBlock);
    if (std::all_of(header.begin(), header.end(), [](std::uint8_t b) { return b == 0; })) break;
    if (!checksum_holds(header)) return bad_archive("a tar header is damaged");
    const auto size = header_octal(header, 124, 12);
    if (!size) return bad_archive("a tar entry's size cannot be read");
    at += kBlock;
    if (*size > tar.size() - at) return bad_archive("the tar ends inside an entry");

    const std::string_view prefix = header_text(header, 345, 155);
    const std::string_view base = header_text(header, 0, 100);
    const std::string name = prefix.empty() || header_text(header, 257, 6) != "ustar"
                                 ? std::string(base)
                                 : std::string(prefix) + "/" + std::string(base);
    const char type = char(header[156]);
    const auto data = tar.subspan(at, *size);
    at += (*size + kBlock - 1) / kBlock * kBlock;
    if (type == 'x' || type == 'g') continue;  // pax attributes: the name is not used
    if (!is_contained_name(name)) return bad_archive("an entry's name leaves its folder");
    if (type == '5') continue;
    if (type != '0' && type != '\0') {
      return bad_archive("it holds a link or another entry that is no plain file (" + name + ")");
    }
    if (program) return bad_archive("it holds more than one file");
    const auto mode = header_octal(header, 100, 8);
    if (!mode || (*mode & 0111) == 0) return bad_archive("its file is not executable");
    if (data.empty()) return bad_archive("its file is empty");
    program.emplace(data.begin(), data.end());
  }
  if (!program) return bad_archive("it holds no program");
  return std::move(*program);
}

Outcome<std::vector<std::uint8_t>> program_of_release_archive(
    std::span<const std::uint8_t> archive) {
  auto tar = gunzip(archive, kMaxUnpackedSize + (std::size_t(1) << 20));
  if (const UpdateError* error = failure(tar)) return *error;
  return single_executable_of_tar(std::get<0>(tar));
}

}  // namespace pralix
