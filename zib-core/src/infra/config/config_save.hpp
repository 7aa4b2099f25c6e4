#pragma once

// Saving the configuration file: the only writer of config.toml.

#include <filesystem>
#include <functional>

#include "infra/config/config_records.hpp"
#include "infra/result.hpp"

namespace zib::infra {

// Writes the whole configuration to `path` (mode 0600, replacing the old file
// in one step, so readers see the old or the new file whole). Every present
// access_key_id, secret_access_key and security_token, shared and in every
// section, is written as an "ENC:" value under the master key of the file's
// folder (created with the folder when missing), except empty values,
// placeholders ("<...>") and values that already are "ENC:" values. `config`
// keeps its plain values. Errors: I/O "Failed to create config dir {}: {}";
// those of the master key and of encryption; validation "Failed to serialize
// config: {}" for a count above 9223372036854775807; the I/O error of the
// write. On failure the previous file is left as it was. The write holds the
// file's update lock (update_lock.hpp), which leaves "config.toml.lock"
// beside the file; it replaces the file whole, so a change of
// another writer made since `config` was read is lost: changes to a shared
// file go through update_config_file.
VoidResult save_config(const ConfigFile& config, const std::filesystem::path& path);

// A change to the configuration in `path` that no concurrent writer can
// undo: under the file's update lock, loads the file (load_config_file),
// applies `change` and saves the result as save_config does. Every change to
// a configuration file that others may be writing goes through here;
// `change` must not save the file itself (the lock is already held). When
// `change` fails, nothing is written and its error is returned; otherwise the
// errors of the lock (update_lock.hpp), of loading and of saving.
VoidResult update_config_file(const std::filesystem::path& path,
                              const std::function<VoidResult(ConfigFile&)>& change);

}  // namespace zib::infra
