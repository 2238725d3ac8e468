/*
 * Reads minisign public keys and checks a signature file against downloaded data, with libsodium
 * doing the cryptography. A key arrives either as the file's text or as that text encoded once
 * more in base64, and both ways end in parse_minisign_public_key. verify_minisign first checks the
 * layout, the algorithm and the key id, then the signature over the data, and last the global
 * signature that binds the trusted comment; the first failure is returned as an error.
 */
#include "update/minisign.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "util/base64.h"
#include "util/strings.h"

namespace pralix {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";
// The space at the end belongs to the prefix: the bytes after it are exactly those that the global
// signature covers.
constexpr size_t kAlgorithmSize = 2, kKeyIdSize = 8;

void init_sodium() {
  // Safe to call from several threads and more than once; fails only without a random source,
  // which verifying does not need.
  static const int ready = sodium_init();
  (void)ready;
}

// The views point into `text`, which must outlive them. The CR is dropped so that a file with
// Windows line ends decodes, and its trusted comment verifies, like any other.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for_each_line(text, [&](std::string_view line) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
  });
  return lines;
}

// The key id as minisign prints it: the 8 bytes as one little-endian number in hexadecimal.
std::string key_id_text(std::span<const std::uint8_t> id) {
  std::string text;
  // Runs from the last byte to the first, so the bytes 01 02 03 04 05 06 07 08 print as
  // 0807060504030201.
  for (size_t i = id.size(); i-- > 0;) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", id[i]);
    text += digits;
  }
  return text;
}

}  // namespace

Outcome<MinisignPublicKey> parse_minisign_public_key(std::string_view file_text) {
  init_sodium();
  for (std::string_view line : lines_of(file_text)) {
    if (line.empty() || line.starts_with(kUntrusted)) continue;
    const auto bytes = from_base64(line);
    // The line holds 2 + 8 + 32 = 42 bytes: algorithm, key id, key. A public key is marked "Ed"
    // even when its signatures use the hashed "ED" form. The first line that is not skipped
    // decides; later ones are not read.
    if (!bytes || bytes->size() != kAlgorithmSize + kKeyIdSize + 32 || (*bytes)[0] != 'E' ||
        (*bytes)[1] != 'd') {
      return UpdateError{"the updater's public key is not a minisign public key"};
    }
    MinisignPublicKey key;
    std::memcpy(key.key_id.data(), bytes->data() + kAlgorithmSize, kKeyIdSize);
    std::memcpy(key.key.data(), bytes->data() + kAlgorithmSize + kKeyIdSize, key.key.size());
    return key;
  }
  return UpdateError{"the updater's public key is empty"};
}

Outcome<MinisignPublicKey> parse_updater_public_key(std::string_view setting) {
  init_sodium();
  const auto file = from_base64(setting);
  if (!file) return UpdateError{"the updater's public key is not base64 text"};
  return parse_minisign_public_key(
      std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
}

std::optional<UpdateError> verify_minisign(const MinisignPublicKey& key,
                                           std::string_view signature_text,
                                           std::span<const std::uint8_t> data) {
  init_sodium();
  const auto lines = lines_of(signature_text);
  // The four lines are found by position: comment, signature, trusted comment, global signature.
  // Anything after the fourth is ignored.
  if (lines.size() < 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted)) {
    return UpdateError{"the signature is not a minisign signature"};
  }
  const auto signature = from_base64(lines[1]);
  const auto global = from_base64(lines[3]);
  // The sizes, 2 + 8 + 64 = 74 bytes and 64 bytes, must be checked before the fixed offsets and
  // raw pointers below are used.
  if (!signature || signature->size() != kAlgorithmSize + kKeyIdSize + crypto_sign_BYTES ||
      !global || global->size() != crypto_sign_BYTES) {
    return UpdateError{"the signature is not a minisign signature"};
  }

  const std::span<const std::uint8_t> algorithm(signature->data(), kAlgorithmSize);
  const std::span<const std::uint8_t> key_id(signature->data() + kAlgorithmSize, kKeyIdSize);
  const std::uint8_t* sig = signature->data() + kAlgorithmSize + kKeyIdSize;
  const bool hashed = algorithm[0] == 'E' && algorithm[1] == 'D';
  if (!hashed && !(algorithm[0] == 'E' && algorithm[1] == 'd')) {
    return UpdateError{"the signature uses an unknown algorithm"};
  }
  // Tested before the signature so that a release signed with a different key gets a message
  // naming both ids rather than a plain mismatch.
  if (!std::equal(key_id.begin(), key_id.end(), key.key_id.begin())) {
    return UpdateError{"the signature was made with another key (" + key_id_text(key_id) +
                       ", expected " + key_id_text(key.key_id) + ")"};
  }

  int verified;
  if (hashed) {
    // The hashed form signs the full 64-byte digest, made without a key; another digest length
    // would give a different hash and fail every such signature.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest;
    crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
    verified = crypto_sign_verify_detached(sig, digest.data(), digest.size(), key.key.data());
  } else {
    verified = crypto_sign_verify_detached(sig, data.data(), data.size(), key.key.data());
  }
  if (verified != 0) return UpdateError{"the signature does not match the download"};

  // The trusted comment is signed together with the signature itself.
  const std::string_view comment = lines[2].substr(kTrusted.size());
  // Only the 64 signature bytes go in, without the algorithm and key id before them, and then the
  // comment without its prefix: a comment of 20 characters makes a message of 84 bytes.
  std::vector<std::uint8_t> signed_comment(sig, sig + crypto_sign_BYTES);
  signed_comment.insert(signed_comment.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), signed_comment.data(), signed_comment.size(),
                                  key.key.data()) != 0) {
    return UpdateError{"the signature's trusted comment does not match its signature"};
  }
  return std::nullopt;
}

}  // namespace pralix
