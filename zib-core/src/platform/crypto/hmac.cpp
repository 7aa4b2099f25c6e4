#include "platform/crypto/hmac.hpp"

#include "platform/crypto/digest_context.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/encoding/hex.hpp"

namespace zib::platform {

std::string hmac_sha256(std::string_view key, std::string_view data) {
  // RFC 2104 over the streaming digest, whose algorithm is looked up once;
  // the library's one-call HMAC looks it up again on every call, and a
  // signature takes five of them.
  constexpr std::size_t kBlockSize = 64;
  if (key.size() > kBlockSize) {
    // A key longer than the block stands for its digest.
    const std::string hashed_key = sha256_bytes(key);
    return hmac_sha256(hashed_key, data);
  }
  std::string inner_pad(kBlockSize, '\x36');
  std::string outer_pad(kBlockSize, '\x5c');
  for (std::size_t i = 0; i < key.size(); ++i) {
    inner_pad[i] = static_cast<char>(inner_pad[i] ^ key[i]);
    outer_pad[i] = static_cast<char>(outer_pad[i] ^ key[i]);
  }
  crypto_detail::DigestContext digest(crypto_detail::DigestAlgorithm::Sha256);
  digest.update(inner_pad);
  digest.update(data);
  const std::string inner = digest.finish();
  digest.update(outer_pad);
  digest.update(inner);
  return digest.finish();
}

std::string hmac_sha256_hex(std::string_view key, std::string_view data) {
  return hex_encode(hmac_sha256(key, data));
}

}  // namespace zib::platform
