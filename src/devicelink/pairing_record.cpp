/*
 * Reads a device's pairing record from a property list and brings its three certificates to DER.
 * The dictionary is first checked and copied into a raw record; each certificate is then
 * normalised to PEM, whatever form it was stored in, and decoded from there. Private keys and the
 * other fields pass through as read. Failures of the two stages carry different texts, so a caller
 * can tell a malformed list from an unusable certificate.
 */
#include "devicelink/pairing_record.h"

#include <algorithm>

#include "devicelink/pem.h"
#include "plist/codec.h"
#include "util/base64.h"
#include "util/strings.h"
#include "util/utf8.h"

namespace pralix::devicelink {
namespace {

constexpr const char* kParseFailed = "failed to parse raw pairing file from bytes";
constexpr const char* kConvertFailed = "failed to convert raw pairing file into pairing file";

// Where one dictionary key is stored. Exactly one of bytes and text is set, and that choice also
// fixes the type the entry must have.
struct KeySlot {
  std::string_view key;
  SecureBytes* bytes;
  std::string* text;
  bool required;
  bool seen = false;
};

bool is_base64_or_space(char32_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
      c == '/' || c == '=') {
    return true;
  }
  // A single character that trims away to nothing is white space.
  const std::string one = encode_utf8(std::u32string_view(&c, 1));
  return trim(one).empty();  // Unicode white space
}

std::optional<RawPairingRecord> read_raw(std::span<const std::uint8_t> bytes) {
  plist::Value value;
  try {
    value = plist::read_plist(bytes);
  } catch (const plist::Error&) {
    return std::nullopt;
  }
  const auto* dictionary = value.get_if<plist::Dictionary>();
  if (!dictionary) return std::nullopt;

  RawPairingRecord raw;
  // Optional fields are read into locals first and moved into the record only if their key was
  // seen, so an absent key stays distinct from an empty value.
  SecureBytes escrow;
  std::string udid;
  KeySlot slots[] = {
      {"DeviceCertificate", &raw.DeviceCertificate, nullptr, true},
      {"HostPrivateKey", &raw.HostPrivateKey, nullptr, true},
      {"HostCertificate", &raw.HostCertificate, nullptr, true},
      {"RootPrivateKey", &raw.RootPrivateKey, nullptr, true},
      {"RootCertificate", &raw.RootCertificate, nullptr, true},
      {"SystemBUID", nullptr, &raw.SystemBUID, true},
      {"HostID", nullptr, &raw.HostID, true},
      {"EscrowBag", &escrow, nullptr, false},
      {"WiFiMACAddress", nullptr, &raw.WiFiMACAddress, true},
      {"UDID", nullptr, &udid, false},
  };
  const auto slot_of = [&slots](std::string_view key) {
    return std::find_if(std::begin(slots), std::end(slots),
                        [key](const KeySlot& s) { return s.key == key; });
  };
  for (const auto& entry : dictionary->entries()) {
    const auto slot = slot_of(entry.key);
    // Unknown keys are ignored, but a known key that occurs twice rejects the whole record, as
    // does a value of the wrong type.
    if (slot == std::end(slots)) continue;
    if (slot->seen) return std::nullopt;
    slot->seen = true;
    if (slot->bytes) {
      const auto* data = entry.value.get_if<plist::Bytes>();
      if (!data) return std::nullopt;
      *slot->bytes = *data;
    } else {
      const auto* text = entry.value.get_if<std::string>();
      if (!text) return std::nullopt;
      *slot->text = *text;
    }
  }
  if (std::any_of(std::begin(slots), std::end(slots),
                  [](const KeySlot& s) { return s.required && !s.seen; })) {
    return std::nullopt;
  }
  if (slot_of("EscrowBag")->seen) raw.EscrowBag = std::move(escrow);
  if (slot_of("UDID")->seen) raw.UDID = std::move(udid);
  return raw;
}

std::optional<SecureBytes> certificate_der(std::span<const std::uint8_t> stored) {
  const SecureBytes pem = ensure_pem_certificate(stored);
  auto section = first_pem_section(as_text(pem),
                                   [](std::string_view label) { return label == "CERTIFICATE"; });
  if (!section) return std::nullopt;
  return std::move(section->content);
}

}  // namespace

// Accepts three stored forms. Text with both PEM markers is returned unchanged, bare base64 text
// is wrapped in markers, and anything else is taken as binary and encoded first. DER that starts
// with the bytes 30 82 is not valid UTF-8, because 82 cannot begin a character, so it takes the
// binary path.
SecureBytes ensure_pem_certificate(std::span<const std::uint8_t> stored) {
  const std::string_view text = as_text(stored);
  const bool utf8 = is_valid_utf8(text);
  if (utf8 && text.find("-----BEGIN") != std::string_view::npos &&
      text.find("-----END") != std::string_view::npos) {
    return SecureBytes(stored.begin(), stored.end());
  }
  std::string body;
  const std::u32string characters = utf8 ? decode_utf8(text) : std::u32string();
  if (utf8 && std::all_of(characters.begin(), characters.end(), is_base64_or_space)) {
    for (char c : text) {
      // Old line breaks and spaces go, so that the body can be cut into new lines below.
      if (c != '\n' && c != '\r' && c != ' ') body.push_back(c);
    }
  } else {
    body = to_base64(stored);
  }
  std::string pem = "-----BEGIN CERTIFICATE-----\n";
  // Lines hold 64 characters: a body of 100 gives one of 64 and one of 36. An empty body skips the
  // loop and gets a blank line instead.
  for (std::size_t at = 0; at < body.size(); at += 64) pem += body.substr(at, 64) + "\n";
  if (body.empty()) pem += "\n";
  pem += "-----END CERTIFICATE-----";
  return secure_bytes(pem);
}

// Each certificate is replaced in place by its DER form. The first one that yields no CERTIFICATE
// section fails the whole conversion, so a caller gets no half-converted record.
LinkResult<PairingRecord> pairing_record_from_raw(RawPairingRecord raw) {
  for (SecureBytes* certificate :
       {&raw.DeviceCertificate, &raw.HostCertificate, &raw.RootCertificate}) {
    auto der = certificate_der(*certificate);
    if (!der) return DeviceLinkError{DeviceLinkError::Kind::UnexpectedResponse, kConvertFailed};
    *certificate = std::move(*der);
  }
  return raw;
}

LinkResult<PairingRecord> parse_pairing_record(std::span<const std::uint8_t> bytes) {
  auto raw = read_raw(bytes);
  if (!raw) return DeviceLinkError{DeviceLinkError::Kind::UnexpectedResponse, kParseFailed};
  return pairing_record_from_raw(std::move(*raw));
}

}  // namespace pralix::devicelink
