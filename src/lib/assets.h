#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pralix {

// One embedded file: its path below the front end's output folder ("/index.html") and its bytes
// as one Brotli stream.
struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> compressed;
};

// The embedded files, found by exact key. The entries are constant data of the executable.
class AssetTable {
 public:
  explicit AssetTable(std::span<const AssetEntry> entries);

  // The decompressed bytes, or nothing when the key is absent or its stream is corrupt.
  std::optional<std::vector<std::uint8_t>> lookup(std::string_view key) const;
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  std::span<const AssetEntry> entries_;
  std::unordered_map<std::string_view, const AssetEntry*> index_;
};

struct ServedAsset {
  int status;  // 200, or 500 when not even the page exists
  std::string content_type;
  std::vector<std::uint8_t> body;
};

// Answers one request path of the page's URL scheme from the table.
ServedAsset serve_request(const AssetTable& table, std::string_view path);

// The content type of a served file: from its leading bytes where they tell, else from its key.
std::string content_type_of(std::string_view key, std::span<const std::uint8_t> bytes);

}  // namespace pralix
