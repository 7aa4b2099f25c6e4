/*
 * Writes a configuration to disk with its credentials encrypted. Both public functions end in
 * seal_and_write, which copies the configuration, seals the copy under the folder's master key,
 * renders it to text and replaces the file. They differ in who takes the update lock: save_config
 * goes through write_config_encrypted, which takes it, while update_config_file hands its load,
 * change and write steps to update_under_lock. seal_and_write takes no lock itself, so a new
 * caller must already hold it.
 */
#include "infra/config/config_save.hpp"

#include "infra/config/config_document.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/secrets/private_files.hpp"
#include "infra/secrets/update_lock.hpp"
#include "infra/secrets/secret_value.hpp"
#include "platform/fs/atomic_file.hpp"

namespace zib::infra {
namespace {

// save_config with the folder given: `directory` is created when missing and
// holds the master key.
VoidResult write_config_encrypted(const ConfigFile& config, const std::filesystem::path& directory,
                                  const std::filesystem::path& path);

// The presence test comes first, so an absent value is never dereferenced. Passing over values
// that are already sealed keeps a save from encrypting ciphertext a second time.
bool needs_encryption(const OptionalText& value) {
  return value && !value->empty() && !is_enc_value(*value) && !is_placeholder(*value);
}

class CredentialSealer {
 public:
  explicit CredentialSealer(const MasterKey& key) : key_(key) {}

  template <typename Record>
  VoidResult seal(Record& record) const {
    // Values are sealed in place and the loop stops at the first failure, which can leave a record
    // half sealed; seal_and_write therefore passes in a copy and drops it on error.
    for (OptionalText* value :
         {&record.access_key_id, &record.secret_access_key, &record.security_token}) {
      if (!needs_encryption(*value)) continue;
      auto sealed = encrypt_enc_value(key_, **value);
      if (!sealed) return platform::Unexpected(std::move(sealed).error());
      *value = std::move(*sealed);
    }
    return ok();
  }

  // Overload resolution prefers this more specialised template for an optional. An absent section
  // counts as success.
  template <typename Section>
  VoidResult seal(std::optional<Section>& section) const {
    if (!section) return ok();
    return seal(*section);
  }

  // Once a step fails, the later ones are skipped and its error is returned. A new section type
  // that holds credentials has to be added here, or they reach the file unsealed.
  VoidResult seal_profile(Profile& profile) const {
    VoidResult step = seal(profile);
    if (step) step = seal(profile.zib);
    if (step) step = seal(profile.jov_zib);
    if (step) step = seal(profile.zibvector);
    if (step) step = seal(profile.zibtable);
    if (step) step = seal(profile.kelmor);
    return step;
  }

 private:
  // Held by reference, so the key must outlive the sealer.
  const MasterKey& key_;
};

// The write itself; the caller holds the file's update lock.
VoidResult seal_and_write(const ConfigFile& config, const std::filesystem::path& directory,
                          const std::filesystem::path& path) {
  if (!has_metadata(directory)) {
    if (auto created = ensure_private_directory(directory); !created) {
      return platform::Unexpected(CliError::io(platform::IoError{
          created.error().kind, "Failed to create config dir " + directory.string() + ": " +
                                    system_error_text(created.error())}));
    }
  }
  ConfigFile sealed = config;
  // Comes after the folder check because the key is kept in that folder.
  auto key = load_or_create_master_key(directory);
  if (!key) return platform::Unexpected(std::move(key).error());
  const CredentialSealer sealer(*key);
  for (auto& [name, profile] : sealed.profiles) {
    if (auto done = sealer.seal_profile(profile); !done) return done;
  }
  auto text = render_config_document(sealed);
  if (!text) {
    return platform::Unexpected(CliError::validation("Failed to serialize config: " + text.error()));
  }
  auto written = platform::write_file_atomically(path, *text, platform::FileSecrecy::Secret);
  if (!written) return platform::Unexpected(CliError::io(std::move(written).error()));
  return ok();
}

}  // namespace

VoidResult save_config(const ConfigFile& config, const std::filesystem::path& path) {
  return write_config_encrypted(config, parent_directory_or_current(path), path);
}

VoidResult update_config_file(const std::filesystem::path& path,
                              const std::function<VoidResult(ConfigFile&)>& change) {
  // The read happens under the lock, so no other writer's change can land
  // between it and the save.
  const auto write = [&](const ConfigFile& config) {
    // Calls seal_and_write directly, since save_config would ask for the lock already held here.
    return seal_and_write(config, parent_directory_or_current(path), path);
  };
  return update_under_lock<ConfigFile>(path, load_config_file, change, write);
}

namespace {

VoidResult write_config_encrypted(const ConfigFile& config, const std::filesystem::path& directory,
                                  const std::filesystem::path& path) {
  auto lock = lock_for_update(path);
  if (!lock) return platform::Unexpected(std::move(lock).error());
  return seal_and_write(config, directory, path);
}

}  // namespace

}  // namespace zib::infra
