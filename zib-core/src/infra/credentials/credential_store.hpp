#pragma once

// Looking up and changing the credentials of one profile in a credentials
// file held in memory. Values handed out are decrypted with the master key
// of the credentials file's folder, which is read but never created here;
// values set are held as plain text until save_credentials_file seals them.
// A value that cannot be decrypted is reported with its place in the file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "infra/credentials/credential_records.hpp"
#include "infra/credentials/unreadable_secret.hpp"
#include "infra/result.hpp"

namespace zib::infra {

// What a lookup does with a stored value it cannot decrypt.
enum class UnreadableSecrets {
  // The lookup fails with an error that names the file, the entry and how
  // to store it again (unreadable_secret.hpp).
  Fail,
  // The value counts as absent, so that the rest can still be shown.
  LeaveOut,
};

// The access keys stored for a profile and section, decrypted. Zib and
// JovZib take each key from their table, else from the profile level; Kelmor
// takes its table alone; ProfileLevel the profile level alone. A missing
// profile gives three absent values. `credentials_path` locates the key.
// `section` also names the set that reads the keys, whose `config set` an
// error proposes.
Result<StoredCredentials> apply_stored_credentials(const CredentialsFile& file,
                                                   const std::string& profile_name,
                                                   CredentialSection section,
                                                   const std::filesystem::path& credentials_path,
                                                   UnreadableSecrets unreadable = UnreadableSecrets::Fail);

// Sets access_key_id, secret_access_key or security_token of the profile's
// section, creating profile and table as needed. Errors: the reserved
// profile name schema_version; "unsupported credential field '{}'".
VoidResult set_credentials_profile_value(CredentialsFile& file, const std::string& profile_name,
                                         CredentialSection section, std::string_view field,
                                         std::string value);

// Replaces the OAuth tokens of the profile's kelmor table (created as needed).
VoidResult store_kelmor_credentials(CredentialsFile& file, const std::string& profile_name,
                                    StoredOAuthCredentials oauth);

// Removes the OAuth tokens of the profile, if any.
void remove_kelmor_oauth_credentials(CredentialsFile& file, const std::string& profile_name);

// True when the profile holds an OAuth access or refresh token.
bool has_stored_kelmor_oauth(const CredentialsFile& file, const std::string& profile_name);

// The profile's OAuth record with both tokens decrypted; the empty record when
// the profile, its kelmor table or its oauth table is missing.
Result<StoredOAuthCredentials> read_credentials_profile(
    const CredentialsFile& file, const std::string& profile_name,
    const std::filesystem::path& credentials_path,
    UnreadableSecrets unreadable = UnreadableSecrets::Fail);

// Every value that apply_stored_credentials of `section` (and, for Kelmor,
// read_credentials_profile) cannot decrypt, in the order they are read.
std::vector<UnreadableSecret> unreadable_stored_secrets(const CredentialsFile& file,
                                                        const std::string& profile_name,
                                                        CredentialSection section,
                                                        const std::filesystem::path& credentials_path);

}  // namespace zib::infra
