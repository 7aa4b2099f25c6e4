/*
 * Reads and edits the credentials of one profile in a credentials file already held in memory. A
 * lookup copies the stored record, lets a decryptor replace the encrypted values in that copy, and
 * hands the copy out, so the file's own records stay as stored. Each public lookup makes its own
 * decryptor, which carries the key, the failure mode and the list of unreadable values through all
 * the tables it reads. Object-storage sections are laid over the profile level key by key, while
 * the drive set reads its table alone. The edits change memory only; neither encryption nor saving
 * happens here.
 */
#include "infra/credentials/credential_store.hpp"

#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "infra/secrets/master_key.hpp"
#include "infra/secrets/private_files.hpp"
#include "infra/secrets/secret_value.hpp"

namespace zib::infra {
namespace {

using Value = std::optional<std::string>;

// One stored value of a lookup and the field it is stored under.
struct Slot {
  // The name serves the report of an unreadable value. The pointer refers to the lookup's own
  // copy, which is overwritten in place.
  std::string_view field;
  Value* value;
};

// Decrypts the "ENC:" values of one lookup. The master key is loaded once,
// when the first such value is met. A value that cannot be decrypted fails
// the lookup with an error naming its place; under LeaveOut it is left out
// (and listed) instead.
class LookupDecryptor {
 public:
  // Only a reference to the path is kept, so the path must outlive the decryptor.
  LookupDecryptor(const std::filesystem::path& credentials_path, CredentialSection reader, UnreadableSecrets mode)
      : credentials_path_(credentials_path), reader_(reader), mode_(mode) {}

  VoidResult decrypt(const std::string& profile, std::string_view table, std::initializer_list<Slot> slots) {
    for (const Slot& slot : slots) {
      // Absent and plain values pass through unchanged, so a value just set in memory and not yet
      // sealed can be looked up too.
      if (!*slot.value || !is_enc_value(**slot.value)) continue;
      auto plain = open(**slot.value);
      if (plain) {
        *slot.value = std::move(*plain);
        continue;
      }
      // The call to open above has filled key_, so it can be dereferenced here. The last member is
      // true when the key itself could not be loaded, and false when the key was there but this
      // value failed.
      UnreadableSecret secret{profile, std::string(table), std::string(slot.field), std::move(plain.error()),
                              !key_->has_value()};
      if (mode_ == UnreadableSecrets::Fail) {
        return platform::Unexpected(unreadable_secret_error(secret, reader_, credentials_path_));
      }
      // Cleared rather than left in place, so that encrypted text is never handed out as if it
      // were a usable key.
      slot.value->reset();
      unreadable_.push_back(std::move(secret));
    }
    return ok();
  }

  // Moves the list out, so call it once, after the last table has been read.
  std::vector<UnreadableSecret> take_unreadable() { return std::move(unreadable_); }

 private:
  Result<std::string> open(std::string_view value) {
    // The outcome of loading is kept, failure included: three encrypted values cause one load, and
    // without a key each gets the same error. A lookup that meets no encrypted value never asks
    // for the key.
    if (!key_) key_.emplace(load_master_key(parent_directory_or_current(credentials_path_)));
    if (!*key_) return platform::Unexpected(key_->error());
    return decrypt_enc_value(**key_, value);
  }

  const std::filesystem::path& credentials_path_;
  CredentialSection reader_;
  UnreadableSecrets mode_;
  // The outer optional says whether loading was tried, the inner result how it ended.
  std::optional<Result<MasterKey>> key_;
  std::vector<UnreadableSecret> unreadable_;
};

// Serves any record with the three key fields: the profile itself, a section table or the kelmor
// table. When decryption fails, the partly decrypted copy is dropped and only the error leaves.
template <typename Record>
Result<StoredCredentials> decrypted_keys(const Record& record, const std::string& profile, std::string_view table,
                                         LookupDecryptor& decryptor) {
  StoredCredentials keys{record.access_key_id, record.secret_access_key, record.security_token};
  auto done = decryptor.decrypt(profile, table,
                                {{"access_key_id", &keys.access_key_id},
                                 {"secret_access_key", &keys.secret_access_key},
                                 {"security_token", &keys.security_token}});
  if (!done) return platform::Unexpected(std::move(done).error());
  return keys;
}

Result<StoredCredentials> section_over_profile(const CredentialProfile& profile, const std::string& name,
                                               const std::optional<StoredAkskCredentials>& section,
                                               std::string_view table, LookupDecryptor& decryptor) {
  // The profile level is read before the section, so its unreadable values are also listed first.
  auto shared = decrypted_keys(profile, name, "", decryptor);
  if (!shared) return shared;
  // The undecrypted record is kept beside the decrypted one because, under LeaveOut, an unreadable
  // value is absent from the latter and would look as if it had never been stored.
  const StoredAkskCredentials stored = section.value_or(StoredAkskCredentials{});
  auto own = decrypted_keys(stored, name, table, decryptor);
  if (!own) return own;
  StoredCredentials merged = std::move(*shared);
  // A value the section stores, readable or not, hides the profile's.
  const auto take = [](Value& into, Value& from, const Value& stored_value) {
    // Decided for each key separately: a section storing only access_key_id "C" over a profile
    // with "A" and secret "B" yields "C" with "B". An empty string also counts as stored and hides
    // the profile's value.
    if (stored_value) into = std::move(from);
  };
  take(merged.access_key_id, own->access_key_id, stored.access_key_id);
  take(merged.secret_access_key, own->secret_access_key, stored.secret_access_key);
  take(merged.security_token, own->security_token, stored.security_token);
  return merged;
}

Result<StoredCredentials> stored_keys(const CredentialsFile& file, const std::string& profile_name,
                                      CredentialSection section, LookupDecryptor& decryptor) {
  const auto found = file.profiles.find(profile_name);
  // An unknown profile is not an error; callers see three absent keys, and no key file is needed.
  if (found == file.profiles.end()) return StoredCredentials{};
  const CredentialProfile& profile = found->second;
  switch (section) {
    case CredentialSection::Zib:
      return section_over_profile(profile, profile_name, profile.zib, "zib", decryptor);
    case CredentialSection::JovZib:
      return section_over_profile(profile, profile_name, profile.jov_zib, "jov-zib", decryptor);
    case CredentialSection::Kelmor:
      // No fallback to the profile level here, unlike the two cases above.
      return decrypted_keys(profile.kelmor.value_or(KelmorCredentials{}), profile_name, "kelmor", decryptor);
    case CredentialSection::ProfileLevel:
      break;
  }
  return decrypted_keys(profile, profile_name, "", decryptor);
}

// The credentials file holds schema_version beside its profiles, so a profile of that name would
// collide with it.
CliError reserved_profile_error() {
  return CliError::validation(
      "'schema_version' is reserved and cannot be used as a credentials profile");
}

// Field names must match exactly, including case. The value is stored as given, without
// encryption.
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

// The pointer leads into the file's own map, so it is valid only while that profile and its tokens
// stay in place. Null covers a missing profile, a missing kelmor table and missing tokens alike.
const StoredOAuthCredentials* find_oauth(const CredentialsFile& file, const std::string& name) {
  const auto found = file.profiles.find(name);
  if (found == file.profiles.end() || !found->second.kelmor || !found->second.kelmor->oauth) {
    return nullptr;
  }
  return &*found->second.kelmor->oauth;
}

Result<StoredOAuthCredentials> oauth_tokens(const CredentialsFile& file, const std::string& profile_name,
                                          LookupDecryptor& decryptor) {
  const auto* stored = find_oauth(file, profile_name);
  if (stored == nullptr) return StoredOAuthCredentials{};
  // Works on a copy; only the two tokens are decrypted, while expiry, scope, identifiers and the
  // rest are returned as stored.
  StoredOAuthCredentials oauth = *stored;
  auto done = decryptor.decrypt(profile_name, kOAuthTokensTable,
                                {{"access_token", &oauth.access_token}, {"refresh_token", &oauth.refresh_token}});
  if (!done) return platform::Unexpected(std::move(done).error());
  return oauth;
}

}  // namespace


Result<StoredCredentials> apply_stored_credentials(const CredentialsFile& file,
                                                   const std::string& profile_name,
                                                   CredentialSection section,
                                                   const std::filesystem::path& credentials_path,
                                                   UnreadableSecrets unreadable) {
  LookupDecryptor decryptor(credentials_path, section, unreadable);
  return stored_keys(file, profile_name, section, decryptor);
}

VoidResult set_credentials_profile_value(CredentialsFile& file, const std::string& profile_name,
                                         CredentialSection section, std::string_view field,
                                         std::string value) {
  // Checked before the map is indexed, because operator[] would already create the reserved entry.
  if (profile_name == "schema_version") return platform::Unexpected(reserved_profile_error());
  CredentialProfile& profile = file.profiles[profile_name];
  switch (section) {
    case CredentialSection::Zib:
      // The table is created only when absent; an unconditional emplace would wipe the keys stored
      // earlier, for instance the identifier when the secret is set next.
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
  // Replaces the whole record instead of merging: a refresh token missing from the new record is
  // gone afterwards. The access keys in the same table are untouched.
  profile.kelmor->oauth = std::move(oauth);
  return ok();
}

void remove_kelmor_oauth_credentials(CredentialsFile& file, const std::string& profile_name) {
  const auto found = file.profiles.find(profile_name);
  if (found == file.profiles.end() || !found->second.kelmor) return;
  // Only the tokens go; the kelmor table and its access keys remain. Nothing happens when the
  // profile or the table is missing.
  found->second.kelmor->oauth.reset();
}

bool has_stored_kelmor_oauth(const CredentialsFile& file, const std::string& profile_name) {
  const auto* oauth = find_oauth(file, profile_name);
  // Looks at presence alone, without decrypting, so a token that cannot be read still counts, and
  // so does an expired one. A record holding only other fields, such as user_id, does not.
  return oauth != nullptr && (oauth->access_token || oauth->refresh_token);
}

Result<StoredOAuthCredentials> read_credentials_profile(
    const CredentialsFile& file, const std::string& profile_name,
    const std::filesystem::path& credentials_path, UnreadableSecrets unreadable) {
  // OAuth tokens belong to the drive set, so that section is named as the reader in any error.
  LookupDecryptor decryptor(credentials_path, CredentialSection::Kelmor, unreadable);
  return oauth_tokens(file, profile_name, decryptor);
}

std::vector<UnreadableSecret> unreadable_stored_secrets(const CredentialsFile& file,
                                                        const std::string& profile_name,
                                                        CredentialSection section,
                                                        const std::filesystem::path& credentials_path) {
  // Runs the ordinary lookups for their side effect: with LeaveOut they go on past each failure
  // and collect it. Their results are not needed.
  LookupDecryptor decryptor(credentials_path, section, UnreadableSecrets::LeaveOut);
  (void)stored_keys(file, profile_name, section, decryptor);
  // Using the same decryptor keeps access keys and tokens in one list, keys first, and avoids a
  // second load of the master key.
  if (section == CredentialSection::Kelmor) (void)oauth_tokens(file, profile_name, decryptor);
  return decryptor.take_unreadable();
}

}  // namespace zib::infra
