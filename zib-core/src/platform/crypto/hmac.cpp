#include "platform/crypto/hmac.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/crypto/fatal.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/encoding/hex.hpp"

namespace zib::platform {
namespace {

// The library wants real pointers even for empty inputs.
const unsigned char* bytes_of(std::string_view text) {
  static const unsigned char kEmpty[1] = {0};
  return text.empty() ? kEmpty : reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::string hmac_sha256(std::string_view key, std::string_view data) {
  // A key longer than the block stands for its digest; hashing it here keeps
  // the length the library sees small.
  constexpr std::size_t kBlockSize = 64;
  if (key.size() > kBlockSize) {
    const std::string hashed_key = sha256_bytes(key);
    return hmac_sha256(hashed_key, data);
  }
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (HMAC(EVP_sha256(), bytes_of(key), static_cast<int>(key.size()), bytes_of(data), data.size(), out,
           &length) == nullptr) {
    crypto_detail::crypto_fatal("HMAC-SHA256 failed");
  }
  return std::string(reinterpret_cast<const char*>(out), length);
}

std::string hmac_sha256_hex(std::string_view key, std::string_view data) {
  return hex_encode(hmac_sha256(key, data));
}

}  // namespace zib::platform
