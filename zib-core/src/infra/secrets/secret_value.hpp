#pragma once

// The stored form of a secret: "ENC:" and the standard base64 (with "=")
// of a fresh 12-byte nonce, the AES-256-GCM ciphertext of the text's UTF-8
// bytes and the 16-byte tag, under the master key, with no associated data.

#include <optional>
#include <string>
#include <string_view>
#include <filesystem>

#include "infra/result.hpp"
#include "infra/secrets/master_key.hpp"

namespace zib::infra {

inline constexpr std::string_view kEncPrefix = "ENC:";

// True when the value begins with "ENC:" (exactly, upper case).
bool is_enc_value(std::string_view value);

// A placeholder such as "<YOUR_ACCESS_KEY_ID>": first character "<" and last
// ">".
bool is_placeholder(std::string_view value);

// "ENC:..." of `text` under `key`, with a fresh random nonce.
Result<std::string> encrypt_enc_value(const MasterKey& key, std::string_view text);

// The text sealed in an "ENC:" value; validation errors for a missing prefix,
// bad base64, a value too short to hold nonce and tag, a failed
// authentication (wrong key or altered bytes) and a text that is not UTF-8.
Result<std::string> decrypt_enc_value(const MasterKey& key, std::string_view value);

// Replaces an "ENC:" value by its plain text, loading the key of
// `key_directory` (never creating one). Absent values and values of three
// bytes or fewer or without the prefix are left as they are. On failure the
// value keeps its stored form.
VoidResult decrypt_if_encrypted(std::optional<std::string>& value,
                                const std::filesystem::path& key_directory);

}  // namespace zib::infra
