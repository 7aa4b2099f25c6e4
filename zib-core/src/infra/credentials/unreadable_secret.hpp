#pragma once

// A stored secret that cannot be decrypted: its "ENC:" value or the master
// key was changed or damaged, or the key is gone. What the user needs is
// where the secret is (the file, the profile's table, the field) and how to
// store it again; every command that reads it says so, and `config show`
// lists it as unreadable beside everything it can read.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "agent/error.hpp"
#include "infra/credentials/credential_records.hpp"

namespace zib::infra {

// What `config show` prints for a secret that cannot be decrypted.
inline constexpr std::string_view kUnreadableSecret = "<unreadable>";

// The table of the drive set's OAuth tokens within a profile.
inline constexpr std::string_view kOAuthTokensTable = "kelmor.oauth";

struct UnreadableSecret {
  std::string profile;
  // The table of the profile that holds it: "" for the profile's own keys,
  // "zib", "jov-zib", "kelmor" or "kelmor.oauth".
  std::string table;
  std::string field;  // "secret_access_key", "refresh_token", ...
  // What decrypting it (or loading the master key for it) reported.
  agent::CliError cause;
  bool key_unusable = false;  // the cause is the master key, not the value
};

// "[p]", "[p.jov-zib]", "[p.kelmor.oauth]".
std::string secret_table_label(const UnreadableSecret& secret);

// How to store the secret again, for the set that reads `reader`: "jov-zib-cli
// config set p.jov-zib.secret_access_key -" (which reads the value from
// standard input), with "--credentials-path <file>" when a file is given that
// is not the usual one under $HOME; for the OAuth tokens "jov-kelmor-cli
// --profile p auth login".
std::string store_again_command(const UnreadableSecret& secret, CredentialSection reader,
                                const std::optional<std::filesystem::path>& credentials_path);

// "Cannot decrypt secret_access_key of [p.jov-zib] in credentials file
// /h/.zib/credentials.toml: AES-GCM decrypt failed: aead::Error. The value or
// the master key /h/.zib/.key was changed after the value was stored; store it
// again with `...` (it reads the value from standard input)."
std::string unreadable_secret_message(const UnreadableSecret& secret, CredentialSection reader,
                                      const std::filesystem::path& credentials_path);

// The error of a command that needs the secret: the cause's kind (a failed
// decryption is a validation error) with unreadable_secret_message; an I/O
// error of the key file is passed on as it is.
agent::CliError unreadable_secret_error(const UnreadableSecret& secret, CredentialSection reader,
                                        const std::filesystem::path& credentials_path);

}  // namespace zib::infra
