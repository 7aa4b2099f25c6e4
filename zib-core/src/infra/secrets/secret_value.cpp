/*
 * Seals text into its stored "ENC:" form and opens it again with the folder's master key. Sealing
 * and opening must agree on one layout, nonce first and then the cipher output with its tag,
 * because the nonce is split off by length alone. decrypt_if_encrypted joins prefix test, key
 * loading and opening for settings fields that may be plain or sealed.
 */
#include "infra/secrets/secret_value.hpp"

#include "platform/crypto/aes_gcm.hpp"
#include "platform/crypto/random.hpp"
#include "platform/encoding/base64.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::infra {
namespace {

constexpr std::size_t kNonceSize = platform::kAes256GcmNonceSize;
// With a 12-byte nonce and a 16-byte tag this is 28 bytes, exactly what an empty text seals to, so
// empty secrets still open.
constexpr std::size_t kShortestSealed = kNonceSize + platform::kAes256GcmTagSize;
// The text the cipher layer reports for every sealing or opening failure.
constexpr const char* kAeadError = "aead::Error";

// Offset of the first byte that does not start a well-formed UTF-8 sequence.
std::size_t first_invalid_utf8_offset(std::string_view bytes) {
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    // The loop relies on the decoder moving `offset` past each good sequence; "ab" followed by the
    // byte 0xFF gives 2.
    if (!platform::decode_utf8_scalar(bytes, offset)) return offset;
  }
  return offset;
}

}  // namespace

bool is_enc_value(std::string_view value) { return value.starts_with(kEncPrefix); }

bool is_placeholder(std::string_view value) {
  // The empty test must come first, since front() and back() need a character. "<>" counts as a
  // placeholder, a lone "<" does not.
  return !value.empty() && value.front() == '<' && value.back() == '>';
}

Result<std::string> encrypt_enc_value(const MasterKey& key, std::string_view text) {
  // GCM loses its protection when a nonce repeats under one key, so each call draws a new one;
  // equal texts therefore get different stored forms.
  std::string nonce = platform::random_bytes(kNonceSize);
  auto sealed = platform::aes256_gcm_seal(key.bytes(), nonce, text);
  if (!sealed) {
    return platform::Unexpected(CliError::validation(std::string("AES-GCM encrypt failed: ") + kAeadError));
  }
  return std::string(kEncPrefix) + platform::base64_encode(nonce + *sealed);
}

Result<std::string> decrypt_enc_value(const MasterKey& key, std::string_view value) {
  if (!is_enc_value(value)) {
    return platform::Unexpected(CliError::validation("value is not ENC:-prefixed"));
  }
  auto sealed = platform::base64_decode(value.substr(kEncPrefix.size()));
  if (!sealed) {
    return platform::Unexpected(CliError::validation("Invalid base64 ciphertext: " + sealed.error()));
  }
  // Must precede the split below, which assumes a full nonce and tag.
  if (sealed->size() < kShortestSealed) {
    return platform::Unexpected(CliError::validation("Ciphertext too short (missing nonce/tag)"));
  }
  const std::string_view bytes(*sealed);
  auto plain = platform::aes256_gcm_open(key.bytes(), bytes.substr(0, kNonceSize), bytes.substr(kNonceSize));
  if (!plain) {
    return platform::Unexpected(CliError::validation(std::string("AES-GCM decrypt failed: ") + kAeadError));
  }
  // Authentication has passed by now, so this catches sealed bytes that were never text;
  // encrypt_enc_value does not check its input.
  if (!platform::is_valid_utf8(*plain)) {
    return platform::Unexpected(CliError::validation(
        "Decrypted value is not valid UTF-8: invalid utf-8 sequence at byte " +
        std::to_string(first_invalid_utf8_offset(*plain))));
  }
  return std::move(*plain);
}

VoidResult decrypt_if_encrypted(std::optional<std::string>& value,
                                const std::filesystem::path& key_directory) {
  if (!value || value->size() <= 3 || !is_enc_value(*value)) return ok();
  // Loaded only once the prefix is found, so settings without sealed values work without a key
  // file.
  auto key = load_master_key(key_directory);
  if (!key) return platform::Unexpected(std::move(key).error());
  auto plain = decrypt_enc_value(*key, *value);
  if (!plain) return platform::Unexpected(std::move(plain).error());
  value = std::move(*plain);
  return ok();
}

}  // namespace zib::infra
