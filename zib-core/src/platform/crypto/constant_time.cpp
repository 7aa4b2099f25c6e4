/*
 * Checks sizes first, then lets CRYPTO_memcmp go through all the bytes without stopping at a
 * difference.
 */
#include "platform/crypto/constant_time.hpp"

#include <openssl/crypto.h>

namespace zib::platform {

bool constant_time_equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zib::platform
