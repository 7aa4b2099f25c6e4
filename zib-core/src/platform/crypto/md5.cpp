/*
 * Runs MD5 through the shared digest context, in one call or in chunks; finish_hex() goes through
 * finish(), so it too ends the current message.
 */
#include "platform/crypto/md5.hpp"

#include "platform/encoding/hex.hpp"

namespace zib::platform {

using crypto_detail::DigestAlgorithm;

std::string md5_bytes(std::string_view data) {
  return crypto_detail::digest_bytes(DigestAlgorithm::Md5, data);
}


Md5Hasher::Md5Hasher() : context_(DigestAlgorithm::Md5) {}

void Md5Hasher::update(std::string_view data) { context_.update(data); }

std::string Md5Hasher::finish() { return context_.finish(); }

std::string Md5Hasher::finish_hex() { return hex_encode(finish()); }

}  // namespace zib::platform
