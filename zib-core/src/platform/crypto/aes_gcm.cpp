/*
 * Seals and opens byte strings with AES-256-GCM through OpenSSL's EVP interface. Both directions
 * check the sizes, start a fresh context, pass the whole input through a single update and then
 * finalise. Sealing appends the tag to the ciphertext; opening cuts it off and returns the
 * plaintext only after the tag has matched. Failures come back as CryptoError values, and a
 * unique_ptr frees the context on every return path.
 */
#include "platform/crypto/aes_gcm.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace zib::platform {
namespace {

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

enum class Direction { Encrypt, Decrypt };

Unexpected<CryptoError> crypto_error(std::string message) { return Unexpected(CryptoError{std::move(message)}); }

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytes_of(std::string& text) { return reinterpret_cast<unsigned char*>(text.data()); }

// Must pass before start_cipher runs: the library gets bare pointers and reads 32 key bytes and 12
// nonce bytes whatever the views really hold.
Expected<void, CryptoError> check_key_and_nonce(std::string_view key, std::string_view nonce) {
  if (key.size() != kAes256GcmKeySize) {
    return crypto_error("AES-256-GCM key must be 32 bytes, got " + std::to_string(key.size()));
  }
  if (nonce.size() != kAes256GcmNonceSize) {
    return crypto_error("AES-256-GCM nonce must be 12 bytes, got " + std::to_string(nonce.size()));
  }
  return {};
}

// The nonce length is not set explicitly because 12 bytes is the library's default for GCM.
Expected<CipherContext, CryptoError> start_cipher(Direction direction, std::string_view key,
                                                  std::string_view nonce) {
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) return crypto_error("cannot allocate a cipher context");
  const int ok = direction == Direction::Encrypt
                     ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes_of(key), bytes_of(nonce))
                     : EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytes_of(key), bytes_of(nonce));
  if (ok != 1) return crypto_error("cannot start AES-256-GCM");
  return ctx;
}

// Runs the cipher over `input` into `output` (same length, GCM being a
// stream mode).
bool run_cipher(Direction direction, EVP_CIPHER_CTX* ctx, std::string_view input, std::string& output) {
  // Sized first, since the library writes into the string through a raw pointer.
  output.assign(input.size(), '\0');
  // Empty input needs no update; the tag is still made or checked by the caller's final step.
  if (input.empty()) return true;
  int written = 0;
  const int ok = direction == Direction::Encrypt
                     ? EVP_EncryptUpdate(ctx, bytes_of(output), &written, bytes_of(input),
                                         static_cast<int>(input.size()))
                     : EVP_DecryptUpdate(ctx, bytes_of(output), &written, bytes_of(input),
                                         static_cast<int>(input.size()));
  return ok == 1 && static_cast<std::size_t>(written) == input.size();
}

// The library's update step takes an int length.
bool fits_in_one_update(std::size_t size) { return size <= static_cast<std::size_t>(1) << 30; }

}  // namespace

Expected<std::string, CryptoError> aes256_gcm_seal(std::string_view key, std::string_view nonce,
                                                   std::string_view plaintext) {
  if (auto checked = check_key_and_nonce(key, nonce); !checked) return Unexpected(checked.error());
  // The cap of 2^30 bytes keeps the casts to int in run_cipher lossless, INT_MAX being 2^31 - 1.
  if (!fits_in_one_update(plaintext.size())) return crypto_error("plaintext too large for AES-256-GCM");
  auto ctx = start_cipher(Direction::Encrypt, key, nonce);
  if (!ctx) return Unexpected(ctx.error());

  std::string sealed;
  if (!run_cipher(Direction::Encrypt, ctx->get(), plaintext, sealed)) return crypto_error("AES-256-GCM encryption failed");
  int final_length = 0;
  unsigned char tag[kAes256GcmTagSize];
  // The tag can be fetched only after the final step, so the order of these calls matters. GCM has
  // no padding, so that step puts out no bytes and tag can double as its output buffer.
  if (EVP_EncryptFinal_ex(ctx->get(), tag, &final_length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_GET_TAG, sizeof tag, tag) != 1) {
    return crypto_error("AES-256-GCM encryption failed");
  }
  sealed.append(reinterpret_cast<const char*>(tag), sizeof tag);
  return sealed;
}

Expected<std::string, CryptoError> aes256_gcm_open(std::string_view key, std::string_view nonce,
                                                   std::string_view sealed) {
  if (auto checked = check_key_and_nonce(key, nonce); !checked) return Unexpected(checked.error());
  // Keeps the subtraction below from wrapping. A 21-byte input splits into 5 bytes of ciphertext
  // and 16 of tag; a 16-byte input is a tag over empty text.
  if (sealed.size() < kAes256GcmTagSize) {
    return crypto_error("AES-256-GCM input is shorter than its 16-byte tag");
  }
  if (!fits_in_one_update(sealed.size())) return crypto_error("ciphertext too large for AES-256-GCM");
  const std::string_view ciphertext = sealed.substr(0, sealed.size() - kAes256GcmTagSize);
  // A copy, because the control call takes a non-const pointer.
  std::string tag(sealed.substr(ciphertext.size()));

  auto ctx = start_cipher(Direction::Decrypt, key, nonce);
  if (!ctx) return Unexpected(ctx.error());
  std::string plaintext;
  if (!run_cipher(Direction::Decrypt, ctx->get(), ciphertext, plaintext)) {
    return crypto_error("AES-256-GCM decryption failed");
  }
  int final_length = 0;
  unsigned char unused[kAes256GcmTagSize];
  // The expected tag must be set before the final call, which compares it with the computed one
  // and fails on a mismatch.
  if (EVP_CIPHER_CTX_ctrl(ctx->get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx->get(), unused, &final_length) != 1) {
    // Wipe what was decrypted from data that failed its check.
    OPENSSL_cleanse(plaintext.data(), plaintext.size());
    return crypto_error("AES-256-GCM authentication failed (wrong key or nonce, or tampered data)");
  }
  return plaintext;
}

}  // namespace zib::platform
