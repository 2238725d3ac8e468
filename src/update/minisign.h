#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "update/outcome.h"

namespace pralix {

// A minisign (Ed25519) public key and its 8-byte key id.
struct MinisignPublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

// The key of a minisign public-key file: an optional "untrusted comment:" line, then the base64
// key line.
Outcome<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text);

// The key of the updater's setting: the base64 encoding of a whole public-key file.
Outcome<MinisignPublicKey> parse_updater_public_key(std::string_view setting);

// Checks a minisign signature file's text against the data: the legacy "Ed" form signs the data
// itself, the "ED" form its BLAKE2b-512 hash. The key id must be the key's, the signature must
// hold, and so must the global signature over the signature and the trusted comment. Nothing
// when all holds, else why not.
std::optional<UpdateError> verify_minisign(const MinisignPublicKey& key,
                                           std::string_view signature_text,
                                           std::span<const std::uint8_t> data);

}  // namespace pralix
