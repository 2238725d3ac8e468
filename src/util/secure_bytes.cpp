/*
 * Overwrites memory through OPENSSL_cleanse; a null pointer or zero size does nothing.
 */
#include "util/secure_bytes.h"

#include <openssl/crypto.h>

namespace pralix {

void wipe_memory(void* data, std::size_t size) {
  if (data && size) OPENSSL_cleanse(data, size);
}

}  // namespace pralix
