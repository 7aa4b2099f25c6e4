#pragma once

// Saving the configuration file: the only writer of config.toml.

#include <filesystem>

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
// write. On failure the previous file is left as it was.
VoidResult save_config(const ConfigFile& config, const std::filesystem::path& path);

// save_config with the folder given: `directory` is created when missing and
// holds the master key.
VoidResult write_config_encrypted(const ConfigFile& config, const std::filesystem::path& directory,
                                  const std::filesystem::path& path);

}  // namespace zib::infra
