#pragma once

// AES-256-GCM authenticated encryption without associated data.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/crypto/crypto_error.hpp"

namespace zib::platform {

inline constexpr std::size_t kAes256GcmKeySize = 32;
inline constexpr std::size_t kAes256GcmNonceSize = 12;
inline constexpr std::size_t kAes256GcmTagSize = 16;

// Encrypts `plaintext` under a 32-byte key and a 12-byte nonce; gives the
// ciphertext followed by the 16-byte tag. A nonce must never be reused with
// the same key. Fails on a key or nonce of the wrong length.
Expected<std::string, CryptoError> aes256_gcm_seal(std::string_view key, std::string_view nonce,
                                                   std::string_view plaintext);

// Checks and decrypts what aes256_gcm_seal made. Fails on a key or nonce of
// the wrong length, an input shorter than the tag, and on any mismatch of
// key, nonce, ciphertext or tag; no plaintext is given out then.
Expected<std::string, CryptoError> aes256_gcm_open(std::string_view key, std::string_view nonce,
                                                   std::string_view sealed);

}  // namespace zib::platform
