#include "devicelink/sni/host_key.h"

#include <openssl/decoder.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <string>

#include "devicelink/pem.h"

namespace pralix::devicelink {
namespace {

bool is_private_key_label(std::string_view label) {
  return label == "RSA PRIVATE KEY" || label == "EC PRIVATE KEY" || label == "PRIVATE KEY";
}

// The dotted object identifier of the algorithm of a PKCS #8 key, which names its decoder.
std::string pkcs8_algorithm(const SecureBytes& der) {
  const unsigned char* p = der.data();
  PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &p, long(der.size()));
  if (!info) return {};
  const ASN1_OBJECT* algorithm = nullptr;
  char text[128] = {};
  if (PKCS8_pkey_get0(&algorithm, nullptr, nullptr, nullptr, info) != 1 ||
      OBJ_obj2txt(text, sizeof text, algorithm, 1) <= 0) {
    text[0] = '\0';
  }
  PKCS8_PRIV_KEY_INFO_free(info);  // wipes the key's octets
  return text;
}

KeyPtr decode(const SecureBytes& der, const char* structure, const std::string& key_type) {
  if (key_type.empty()) return nullptr;
  EVP_PKEY* key = nullptr;
  OSSL_DECODER_CTX* decoder = OSSL_DECODER_CTX_new_for_pkey(
      &key, "DER", structure, key_type.c_str(), EVP_PKEY_KEYPAIR, nullptr, nullptr);
  if (!decoder) return nullptr;
  const unsigned char* data = der.data();
  std::size_t size = der.size();
  OSSL_DECODER_from_data(decoder, &data, &size);
  OSSL_DECODER_CTX_free(decoder);
  return KeyPtr(key);
}

}  // namespace

LinkResult<KeyPtr> read_host_key(std::string_view pem) {
  const auto section = first_pem_section(pem, is_private_key_label);
  if (!section) return DeviceLinkError{DeviceLinkError::Kind::PemParse, "no private key"};
  KeyPtr key;
  if (section->label == "RSA PRIVATE KEY") {
    key = decode(section->content, "type-specific", "RSA");
  } else if (section->label == "EC PRIVATE KEY") {
    key = decode(section->content, "type-specific", "EC");
  } else {
    key = decode(section->content, "PrivateKeyInfo", pkcs8_algorithm(section->content));
  }
  if (!key) {
    ERR_clear_error();
    return DeviceLinkError{DeviceLinkError::Kind::Tls, "host key refused"};
  }
  return key;
}

}  // namespace pralix::devicelink
