#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "devicelink/device_link_error.h"
#include "util/secure_bytes.h"

namespace pralix::devicelink {

// What this computer keeps for one trusted device, under the names of the keys it is stored
// with. Every byte buffer is wiped when the record is released; the private keys are never
// written anywhere (no log, no error text).
struct PairingRecord {
  SecureBytes DeviceCertificate;  // DER
  SecureBytes HostPrivateKey;     // exactly as stored (a PEM text)
  SecureBytes HostCertificate;    // DER
  SecureBytes RootPrivateKey;     // exactly as stored
  SecureBytes RootCertificate;    // DER
  std::string SystemBUID;
  std::string HostID;
  std::optional<SecureBytes> EscrowBag;
  std::string WiFiMACAddress;
  std::optional<std::string> UDID;
};

// The same fields as the property list stores them, before the certificates are turned to DER.
using RawPairingRecord = PairingRecord;

// The record in the bytes of a property list (binary or XML). Fails with UnexpectedResponse
// "failed to parse raw pairing file from bytes" when the list is unreadable, its top level is no
// dictionary, a known key repeats, has the wrong type or a required one is missing; and with
// "failed to convert raw pairing file into pairing file" when a certificate yields no DER.
LinkResult<PairingRecord> parse_pairing_record(std::span<const std::uint8_t> bytes);

// The record with its three certificates (PEM, bare base64 or DER as stored) turned into DER.
LinkResult<PairingRecord> pairing_record_from_raw(RawPairingRecord raw);

// A PEM text that holds the stored certificate: the bytes unchanged when they already are PEM,
// else bare base64 (line breaks and spaces dropped) or raw DER (encoded) between the
// CERTIFICATE header and footer, in lines of 64 characters.
SecureBytes ensure_pem_certificate(std::span<const std::uint8_t> stored);

}  // namespace pralix::devicelink
