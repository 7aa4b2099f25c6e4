/*
 * Runs SHA-256 through the shared digest context, either in one call or over chunks; the hex forms
 * encode the raw result.
 */
#include "platform/crypto/sha256.hpp"

#include "platform/encoding/hex.hpp"

namespace zib::platform {

using crypto_detail::DigestAlgorithm;

std::string sha256_bytes(std::string_view data) {
  return crypto_detail::digest_bytes(DigestAlgorithm::Sha256, data);
}

std::string sha256_hex(std::string_view data) { return hex_encode(sha256_bytes(data)); }

Sha256Hasher::Sha256Hasher() : context_(DigestAlgorithm::Sha256) {}

void Sha256Hasher::update(std::string_view data) { context_.update(data); }

std::string Sha256Hasher::finish() { return context_.finish(); }

// Ends the message through finish(), so take either the raw or the hex digest, not both.
std::string Sha256Hasher::finish_hex() { return hex_encode(finish()); }

}  // namespace zib::platform
