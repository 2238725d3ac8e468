#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "update/outcome.h"

namespace pralix {

// The release description that the update server publishes at its endpoint.
struct ReleaseManifest {
  std::string version;               // semantic version of the release
  std::optional<std::string> notes;  // release notes
  std::optional<std::string> date;   // publication time, as the server writes it
  std::string url;                   // HTTPS address of the signed archive
  std::string signature;             // text of the archive's minisign signature file
  nlohmann::json raw;                // the whole manifest as received
};

// Reads a manifest; any missing, mistyped or unsafe field (an archive address that is not
// HTTPS, a version that is not semantic) makes it invalid.
Outcome<ReleaseManifest> parse_manifest(std::string_view text);

// True when the address uses the HTTPS scheme (in any letter case).
bool is_https_address(std::string_view address);

}  // namespace pralix
