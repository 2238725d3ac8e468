#pragma once

#include <openssl/ssl.h>

#include "util/secure_bytes.h"

namespace pralix::devicelink {

// The device's certificate check (NoServerNameVerification): the certificate the device presents
// is accepted when it is byte for byte the pairing record's DeviceCertificate, or when the
// standard path check finds a valid chain from it to the trust store of the context (the
// record's RootCertificate), with valid signatures, dates and server usage. The server name is
// never compared: a device certificate names no host. Anything else aborts the handshake.
//
// Installed on the connection (its verification on) and its configuration (the check); `expected`
// must outlive every handshake made with that configuration.
void install_device_verifier(SSL* connection, const SecureBytes* expected);

}  // namespace pralix::devicelink
