#pragma once

#include <openssl/evp.h>

#include <memory>
#include <string_view>

#include "devicelink/device_link_error.h"

namespace pralix::devicelink {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// The key of the first private-key section of a PEM text ("RSA PRIVATE KEY", "EC PRIVATE KEY" or
// "PRIVATE KEY"), decoded by the one decoder its label names: PKCS #1, SEC1, or PKCS #8 for the
// algorithm the key itself names. Left to guess, the TLS library tries every decoder it has and
// leaves a freed copy of the key behind in each. Fails with PemParse when there is no such
// section, and with Tls when the TLS library refuses the key.
LinkResult<KeyPtr> read_host_key(std::string_view pem);

}  // namespace pralix::devicelink
