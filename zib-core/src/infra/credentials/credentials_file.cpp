/*
 * Loads, checks and stores the credentials file. Reading goes from the ownership check through the
 * text and the parser to validate_credentials_file; saving validates first, then takes the update
 * lock, encrypts a copy and replaces the file. update_credentials_file puts both halves under one
 * lock, and both ways of writing end in seal_and_write, which relies on its caller for the lock
 * and the validation.
 */
#include "infra/credentials/credentials_file.hpp"

#include "infra/toml_record/parse_failure.hpp"

#include "infra/credentials/credentials_document.hpp"
#include "infra/secrets/private_files.hpp"
#include "infra/secrets/update_lock.hpp"
#include "infra/secrets/secret_value.hpp"
#include "infra/secrets/store_trust.hpp"
#include "infra/secrets/text_file.hpp"
#include "platform/fs/atomic_file.hpp"

namespace zib::infra {
namespace {

// schema_version must be 1 ("unsupported credentials schema_version {};
// expected 1"); no profile may be named schema_version.
VoidResult validate_credentials_file(const CredentialsFile& file);

constexpr const char* kReservedProfileMessage =
    "'schema_version' is reserved and cannot be used as a credentials profile";

// Replaces the secrets of a record in place with their encrypted form. Sealing stops at the first
// failure and may leave the record partly sealed, so it is meant for a copy that is then dropped.
class Encryptor {
 public:
  explicit Encryptor(const MasterKey& key) : key_(key) {}

  VoidResult seal(std::optional<std::string>& value) const {
    // Absent values stay absent, and values already encrypted are kept, so saving a file that was
    // just read does not encrypt them a second time.
    if (!value || is_enc_value(*value)) return ok();
    auto sealed = encrypt_enc_value(key_, *value);
    if (!sealed) return platform::Unexpected(std::move(sealed).error());
    value = std::move(*sealed);
    return ok();
  }

  template <typename Record>
  VoidResult seal_keys(Record& record) const {
    // Works for any record with these three members; they must have the same type, or the braced
    // list does not compile.
    for (auto* value : {&record.access_key_id, &record.secret_access_key, &record.security_token}) {
      if (auto sealed = seal(*value); !sealed) return sealed;
    }
    return ok();
  }

  // Lists by hand every place that holds a secret. A new secret field must be added here, or it is
  // written as plain text; the OAuth fields other than the two tokens are written as held.
  VoidResult seal_profile(CredentialProfile& profile) const {
    if (auto sealed = seal_keys(profile); !sealed) return sealed;
    if (profile.zib) {
      if (auto sealed = seal_keys(*profile.zib); !sealed) return sealed;
    }
    if (profile.jov_zib) {
      if (auto sealed = seal_keys(*profile.jov_zib); !sealed) return sealed;
    }
    if (!profile.kelmor) return ok();
    if (auto sealed = seal_keys(*profile.kelmor); !sealed) return sealed;
    if (!profile.kelmor->oauth) return ok();
    if (auto sealed = seal(profile.kelmor->oauth->access_token); !sealed) return sealed;
    return seal(profile.kelmor->oauth->refresh_token);
  }

 private:
  // Held by reference, so the key must outlive the Encryptor.
  const MasterKey& key_;
};

// The write itself; the caller holds the file's update lock, which made
// sure that the folder exists.
VoidResult seal_and_write(const CredentialsFile& file, const std::filesystem::path& path) {
  // The key belongs to the folder, not to the file: credentials files side by side share one key.
  const auto directory = parent_directory_or_current(path);
  auto key = load_or_create_master_key(directory);
  if (!key) return platform::Unexpected(std::move(key).error());

  // Sealing a copy leaves the caller's values as they were. Rendering starts only after every
  // profile is sealed, so a failure in the loop writes nothing.
  CredentialsFile sealed = file;
  const Encryptor encryptor(*key);
  for (auto& [name, profile] : sealed.profiles) {
    if (auto done = encryptor.seal_profile(profile); !done) return done;
  }
  auto written = platform::write_file_atomically(path, render_credentials_document(sealed),
                                                 platform::FileSecrecy::Secret);
  if (!written) return platform::Unexpected(CliError::io(std::move(written).error()));
  return ok();
}

}  // namespace

Result<CredentialsFile> read_credentials_file(const std::filesystem::path& path) {
  // A missing file counts as empty, which lets the first update_credentials_file start from
  // nothing and create it.
  if (!has_metadata(path)) return CredentialsFile{};
  // Comes before the read, so the content of a refused file is never parsed.
  if (auto trusted = refuse_untrusted_file(path, "credentials file"); !trusted) {
    return platform::Unexpected(std::move(trusted).error());
  }
  auto text = read_text_file(path);
  if (!text) {
    return platform::Unexpected(CliError::config_missing(
        "Failed to read credentials file " + path.string() + ": " + text.error()));
  }
  auto file = parse_credentials_document(*text);
  if (!file) {
    return platform::Unexpected(
        CliError::validation(settings_parse_failure("credentials", path, file.error())));
  }
  if (auto valid = validate_credentials_file(*file); !valid) {
    return platform::Unexpected(std::move(valid).error());
  }
  // The parser's Expected has another error type than Result, so the value is moved out explicitly
  // to avoid a copy.
  return std::move(*file);
}

namespace {

VoidResult validate_credentials_file(const CredentialsFile& file) {
  // Compares for equality, so a newer schema is refused as well and never rewritten in this one.
  if (file.schema_version != kCredentialsSchemaVersion) {
    return platform::Unexpected(CliError::validation(
        "unsupported credentials schema_version " + std::to_string(file.schema_version) +
        "; expected " + std::to_string(kCredentialsSchemaVersion)));
  }
  // Such a profile would clash with the root key of the same name once rendered. Parsing never
  // yields one, so this catches profiles added in memory.
  if (file.profiles.contains("schema_version")) {
    return platform::Unexpected(CliError::validation(kReservedProfileMessage));
  }
  return ok();
}

}  // namespace

VoidResult update_credentials_file(const std::filesystem::path& path,
                                   const std::function<VoidResult(CredentialsFile&)>& change) {
  // The read happens under the lock, so no other writer's change can land
  // between it and the save.
  return update_under_lock<CredentialsFile>(
      path, read_credentials_file, change, [&](const CredentialsFile& file) -> VoidResult {
        // Checked again because `change` may have altered anything. The write then goes straight
        // to seal_and_write, since save_credentials_file would ask for the lock that is already
        // held.
        if (auto valid = validate_credentials_file(file); !valid) return valid;
        return seal_and_write(file, path);
      });
}

VoidResult save_credentials_file(const CredentialsFile& file, const std::filesystem::path& path) {
  // Validating before locking means that a bad document creates neither a folder nor a lock file.
  if (auto valid = validate_credentials_file(file); !valid) return valid;
  // Kept in a local so that the lock lasts until the write has returned.
  auto lock = lock_for_update(path);
  if (!lock) return platform::Unexpected(std::move(lock).error());
  return seal_and_write(file, path);
}

std::vector<std::string> credential_profile_names(const CredentialsFile& file) {
  std::vector<std::string> names;
  names.reserve(file.profiles.size());
  // No sorting here: the order is that of the profiles container.
  for (const auto& entry : file.profiles) names.push_back(entry.first);
  return names;
}

}  // namespace zib::infra
