/*
 * Serves the embedded front-end files by request path. serve_request turns the path into candidate
 * keys, AssetTable finds and decompresses the first that exists, and content_type_of names its
 * type. Files stay compressed in the executable and are decompressed anew on each lookup.
 */
#include "lib/assets.h"

#include <brotli/decode.h>

#include <array>
#include <memory>

#include "util/utf8.h"

namespace pralix {
namespace {

constexpr size_t kPiece = 4096;

// Feeds the stream to the decoder in pieces of at most 4096 bytes and gathers the output through a
// buffer of the same size. Only a stream the decoder reports as complete gives a result; bytes
// after its end are ignored.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(stream.size());
  std::array<std::uint8_t, kPiece> piece;
  size_t offset = 0;
  for (;;) {
    const size_t feed = std::min(kPiece, stream.size() - offset);
    size_t available_in = feed;
    const std::uint8_t* next_in = stream.data() + offset;
    BrotliDecoderResult result;
    // One piece of input can expand to many buffers of output, so the buffer is emptied and reused
    // until the decoder stops asking for room.
    do {
      size_t available_out = piece.size();
      std::uint8_t* next_out = piece.data();
      result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out,
                                             &next_out, nullptr);
      out.insert(out.end(), piece.data(), next_out);
    } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
    // Advances by what the decoder took, not by what it was offered.
    offset += feed - available_in;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
    // The decoder wants more input and none is left; an empty stream ends here as well.
    if (offset >= stream.size()) return std::nullopt;  // the stream ended early
  }
}

bool starts_with(std::span<const std::uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() &&
         std::equal(magic.begin(), magic.end(), bytes.begin(),
                    [](char m, std::uint8_t b) { return std::uint8_t(m) == b; });
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string type_from_bytes(std::span<const std::uint8_t> bytes) {
  using namespace std::string_view_literals;
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n"sv)) return "image/png";
  if (starts_with(bytes, "\xff\xd8\xff"sv)) return "image/jpeg";
  if (starts_with(bytes, "GIF87a"sv) || starts_with(bytes, "GIF89a"sv)) return "image/gif";
  if (starts_with(bytes, "wOFF"sv) || starts_with(bytes, "wOF2"sv)) return "application/font-woff";
  return {};
}

std::string type_from_extension(std::string_view key) {
  struct Type {
    std::string_view extension, type;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".json", "application/json"},
      {".woff", "application/font-woff"},
      {".woff2", "application/font-woff"},
      {".ico", "image/x-icon"},
      {".txt", "text/plain"},
  };
  // Matching is case-sensitive, so ".PNG" falls through to the general type.
  for (const Type& t : kTypes) {
    if (ends_with(key, t.extension)) return std::string(t.type);
  }
  return "application/octet-stream";
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decodes a path; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (size_t i = 0; i < path.size(); ++i) {
    // Both digits must lie inside the path, so "%4" at its end is copied unchanged. "%41" gives 4
    // * 16 + 1 = 65, "A".
    if (path[i] == '%' && i + 2 < path.size()) {
      const int hi = hex_digit(path[i + 1]), lo = hex_digit(path[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += char(hi * 16 + lo);
        // Skips the digits so that the result is not decoded again: "%2541" becomes "%41", not
        // "A".
        i += 2;
        continue;
      }
    }
    out += path[i];
  }
  // Decoded bytes can be any value, so the UTF-8 is repaired only once the whole path is
  // assembled.
  return to_valid_utf8(out);
}

}  // namespace

// The index holds pointers into the entries and views of their keys, so both must outlive the
// table. Of two entries with one key, the first is kept.
AssetTable::AssetTable(std::span<const AssetEntry> entries) : entries_(entries) {
  for (const AssetEntry& e : entries_) index_.emplace(e.key, &e);
}

std::optional<std::vector<std::uint8_t>> AssetTable::lookup(std::string_view key) const {
  const auto it = index_.find(key);
  if (it == index_.end()) return std::nullopt;
  return decompress(it->second->compressed);
}

std::string content_type_of(std::string_view key, std::span<const std::uint8_t> bytes) {
  // An SVG goes by its name alone, whatever its leading bytes.
  if (!ends_with(key, ".svg")) {
    if (std::string sniffed = type_from_bytes(bytes); !sniffed.empty()) return sniffed;
  }
  return type_from_extension(key);
}

ServedAsset serve_request(const AssetTable& table, std::string_view raw_path) {
  // Removed before decoding, so only a literal trailing slash is dropped, not one written as
  // "%2F".
  if (!raw_path.empty() && raw_path.back() == '/') raw_path.remove_suffix(1);
  std::string path = percent_decode(raw_path);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }
  // "/settings/" tries "/settings", "/settings.html", "/settings/index.html" and last
  // "/index.html". An unknown path therefore gets the main page with status 200, and a corrupt
  // file is passed over like an absent one.
  for (const std::string& candidate :
       {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    const std::string key = "/" + candidate;
    if (auto bytes = table.lookup(key)) {
      // Takes the type while the bytes are still in place; the next line moves them out.
      std::string type = content_type_of(key, *bytes);
      return {200, std::move(type), std::move(*bytes)};
    }
  }
  const std::string_view error = "the embedded page index.html is missing";
  return {500, "text/plain", std::vector<std::uint8_t>(error.begin(), error.end())};
}

}  // namespace pralix
