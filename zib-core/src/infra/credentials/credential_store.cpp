#include "infra/credentials/credential_store.hpp"

#include <initializer_list>

#include "infra/secrets/private_files.hpp"
#include "infra/secrets/secret_value.hpp"

namespace zib::infra {
namespace {

using Value = std::optional<std::string>;

// Decrypts the "ENC:" values among `values`; the key is loaded only when
// there is one.
VoidResult decrypt_group(std::initializer_list<Value*> values,
                         const std::filesystem::path& credentials_path) {
  bool any_sealed = false;
  for (const Value* value : values) any_sealed = any_sealed || (*value && is_enc_value(**value));
  if (!any_sealed) return ok();
  auto key = load_master_key(parent_directory_or_current(credentials_path));
  if (!key) return platform::Unexpected(std::move(key).error());
  for (Value* value : values) {
    if (!*value || !is_enc_value(**value)) continue;
    auto plain = decrypt_enc_value(*key, **value);
    if (!plain) return platform::Unexpected(std::move(plain).error());
    *value = std::move(*plain);
  }
  return ok();
}

template <typename Record>
Result<StoredCredentials> decrypted_keys(const Record& record,
                                         const std::filesystem::path& credentials_path) {
  StoredCredentials keys{record.access_key_id, record.secret_access_key, record.security_token};
  auto done = decrypt_group({&keys.access_key_id, &keys.secret_access_key, &keys.security_token},
                            credentials_path);
  if (!done) return platform::Unexpected(std::move(done).error());
  return keys;
}

Result<StoredCredentials> section_over_profile(const CredentialProfile& profile,
                                               const std::optional<StoredAkskCredentials>& section,
                                               const std::filesystem::path& credentials_path) {
  auto shared = decrypted_keys(profile, credentials_path);
  if (!shared) return shared;
  auto own = decrypted_keys(section.value_or(StoredAkskCredentials{}), credentials_path);
  if (!own) return own;
  StoredCredentials merged = std::move(*shared);
  if (own->access_key_id) merged.access_key_id = std::move(own->access_key_id);
  if (own->secret_access_key) merged.secret_access_key = std::move(own->secret_access_key);
  if (own->security_token) merged.security_token = std::move(own->security_token);
  return merged;
}

CliError reserved_profile_error() {
  return CliError::validation(
      "'schema_version' is reserved and cannot be used as a credentials profile");
}

template <typename Record>
VoidResult set_key(Record& record, std::string_view field, std::string value) {
  if (field == "access_key_id") {
    record.access_key_id = std::move(value);
  } else if (field == "secret_access_key") {
    record.secret_access_key = std::move(value);
  } else if (field == "security_token") {
    record.security_token = std::move(value);
  } else {
    return platform::Unexpected(
        CliError::validation("unsupported credential field '" + std::string(field) + "'"));
  }
  return ok();
}

const StoredOAuthCredentials* find_oauth(const CredentialsFile& file, const std::string& name) {
  const auto found = file.profiles.find(name);
  if (found == file.profiles.end() || !found->second.kelmor || !found->second.kelmor->oauth) {
    return nullptr;
  }
  return &*found->second.kelmor->oauth;
}

}  // namespace

CredentialSection credential_section_from_int(int value) {
  switch (value) {
    case 1: return CredentialSection::Zib;
    case 2: return CredentialSection::JovZib;
    case 3: return CredentialSection::Kelmor;
    default: return CredentialSection::ProfileLevel;
  }
}

Result<StoredCredentials> apply_stored_credentials(const CredentialsFile& file,
                                                   const std::string& profile_name,
                                                   CredentialSection section,
                                                   const std::filesystem::path& credentials_path) {
  const auto found = file.profiles.find(profile_name);
  if (found == file.profiles.end()) return StoredCredentials{};
  const CredentialProfile& profile = found->second;
  switch (section) {
    case CredentialSection::Zib:
      return section_over_profile(profile, profile.zib, credentials_path);
    case CredentialSection::JovZib:
      return section_over_profile(profile, profile.jov_zib, credentials_path);
    case CredentialSection::Kelmor:
      return decrypted_keys(profile.kelmor.value_or(KelmorCredentials{}), credentials_path);
    case CredentialSection::ProfileLevel:
      break;
  }
  return decrypted_keys(profile, credentials_path);
}

VoidResult set_credentials_profile_value(CredentialsFile& file, const std::string& profile_name,
                                         CredentialSection section, std::string_view field,
                                         std::string value) {
  if (profile_name == "schema_version") return platform::Unexpected(reserved_profile_error());
  CredentialProfile& profile = file.profiles[profile_name];
  switch (section) {
    case CredentialSection::Zib:
      if (!profile.zib) profile.zib.emplace();
      return set_key(*profile.zib, field, std::move(value));
    case CredentialSection::JovZib:
      if (!profile.jov_zib) profile.jov_zib.emplace();
      return set_key(*profile.jov_zib, field, std::move(value));
    case CredentialSection::Kelmor:
      if (!profile.kelmor) profile.kelmor.emplace();
      return set_key(*profile.kelmor, field, std::move(value));
    case CredentialSection::ProfileLevel:
      break;
  }
  return set_key(profile, field, std::move(value));
}

VoidResult store_kelmor_credentials(CredentialsFile& file, const std::string& profile_name,
                                    StoredOAuthCredentials oauth) {
  if (profile_name == "schema_version") return platform::Unexpected(reserved_profile_error());
  CredentialProfile& profile = file.profiles[profile_name];
  if (!profile.kelmor) profile.kelmor.emplace();
  profile.kelmor->oauth = std::move(oauth);
  return ok();
}

void remove_kelmor_oauth_credentials(CredentialsFile& file, const std::string& profile_name) {
  const auto found = file.profiles.find(profile_name);
  if (found == file.profiles.end() || !found->second.kelmor) return;
  found->second.kelmor->oauth.reset();
}

bool has_stored_kelmor_oauth(const CredentialsFile& file, const std::string& profile_name) {
  const auto* oauth = find_oauth(file, profile_name);
  return oauth != nullptr && (oauth->access_token || oauth->refresh_token);
}

Result<StoredOAuthCredentials> read_credentials_profile(
    const CredentialsFile& file, const std::string& profile_name,
    const std::filesystem::path& credentials_path) {
  const auto* stored = find_oauth(file, profile_name);
  if (stored == nullptr) return StoredOAuthCredentials{};
  StoredOAuthCredentials oauth = *stored;
  auto done = decrypt_group({&oauth.access_token, &oauth.refresh_token}, credentials_path);
  if (!done) return platform::Unexpected(std::move(done).error());
  return oauth;
}

}  // namespace zib::infra
