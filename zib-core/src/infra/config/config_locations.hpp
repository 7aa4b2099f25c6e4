#pragma once

// Where the configuration and credentials files are, and loading the
// configuration file.

#include <filesystem>
#include <optional>

#include "infra/config/config_records.hpp"
#include "infra/result.hpp"

namespace zib::infra {

// The two location options of the command line (--config-path,
// --credentials-path), each already falling back to its environment variable
// (ZIB_CONFIG_PATH, ZIB_CREDENTIALS_PATH) when the option is absent. Paths
// are used exactly as given.
struct ConfigPathOptions {
  std::optional<std::filesystem::path> config_path;
  std::optional<std::filesystem::path> credentials_path;
};

// ".zib" in the user's home folder ($HOME, else the password database);
// "./.zib" when neither names one.
std::filesystem::path default_config_dir();

// --config-path, else <default_config_dir>/config.toml. Never fails.
std::filesystem::path config_file_path(const ConfigPathOptions& options);

// --credentials-path, else credentials.toml beside the configuration file.
std::filesystem::path credentials_file_path(const ConfigPathOptions& options);

// config_file_path; an explicit path must exist: configuration-missing
// "No config file found at {}".
Result<std::filesystem::path> resolve_config_file(const ConfigPathOptions& options);

// credentials_file_path; an explicit --credentials-path must exist:
// configuration-missing "No credentials file found at {}".
Result<std::filesystem::path> resolve_credentials_file(const ConfigPathOptions& options);

// The configuration in the file; the empty configuration when the path has no
// metadata. Errors: configuration-missing "Failed to read config file {}: {}";
// validation "Failed to parse config file {}; validate its TOML syntax and
// schema"; validation "auth_mode is not supported in [{0}.zib]; use
// [{0}.jov-zib]" for the first profile (by name) whose zib section sets it.
Result<ConfigFile> load_config_file(const std::filesystem::path& path);

}  // namespace zib::infra
