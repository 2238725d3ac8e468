#include "devicelink/sni/device_verifier.h"

#include <openssl/x509_vfy.h>

#include <cstring>

namespace pralix::devicelink {
namespace {

bool is_expected_certificate(X509* presented, const SecureBytes& expected) {
  if (!presented) return false;
  unsigned char* der = nullptr;
  const int size = i2d_X509(presented, &der);
  const bool same = size > 0 && std::size_t(size) == expected.size() &&
                    std::memcmp(der, expected.data(), expected.size()) == 0;
  OPENSSL_free(der);
  return same;
}

int verify_device_certificate(X509_STORE_CTX* store, void* arg) {
  if (is_expected_certificate(X509_STORE_CTX_get0_cert(store),
                              *static_cast<const SecureBytes*>(arg))) {
    X509_STORE_CTX_set_error(store, X509_V_OK);
    return 1;
  }
  // The library has set up the store context with the trust store, the chain the device sent
  // and the server purpose; this is its own path validation.
  return X509_verify_cert(store);
}

}  // namespace

void install_device_verifier(SSL* connection, const SecureBytes* expected) {
  SSL_set_verify(connection, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_cert_verify_callback(SSL_get_SSL_CTX(connection), verify_device_certificate,
                                   const_cast<SecureBytes*>(expected));
}

}  // namespace pralix::devicelink
