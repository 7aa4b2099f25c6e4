/*
 * Finds the two settings files and loads the configuration. The path functions only compute names,
 * the resolve functions add an existence check for paths given explicitly, and load_config_file
 * turns a path into a checked ConfigFile. The default credentials path derives from the
 * configuration path, so moving the one moves the other.
 */
#include "infra/config/config_locations.hpp"

#include "infra/toml_record/parse_failure.hpp"

#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

#include "infra/config/config_document.hpp"
#include "infra/secrets/private_files.hpp"
#include "infra/secrets/text_file.hpp"
#include "platform/env/environment.hpp"

namespace zib::infra {
namespace {

std::optional<std::filesystem::path> home_from_password_database() {
  long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf returns -1 when the system names no limit; 16384 bytes are used then.
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  struct passwd entry {};
  struct passwd* result = nullptr;
  // getpwuid_r returns 0 with a null result when the user has no entry, so both are tested. pw_dir
  // points into buffer, and the path returned below copies the text before the buffer is freed.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &result) != 0 ||
      result == nullptr || result->pw_dir == nullptr || result->pw_dir[0] == '\0') {
    return std::nullopt;
  }
  return std::filesystem::path(result->pw_dir);
}

std::optional<std::filesystem::path> home_directory() {
  // An empty HOME counts as unset; taken as it is, it would give the relative path ".zib".
  if (auto home = platform::env::get_bytes("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home);
  }
  return home_from_password_database();
}

}  // namespace

std::filesystem::path default_config_dir() {
  return home_directory().value_or(std::filesystem::path(".")) / ".zib";
}

std::filesystem::path config_file_path(const ConfigPathOptions& options) {
  if (options.config_path) return *options.config_path;
  return default_config_dir() / "config.toml";
}

std::filesystem::path credentials_file_path(const ConfigPathOptions& options) {
  if (options.credentials_path) return *options.credentials_path;
  return parent_directory_or_current(config_file_path(options)) / "credentials.toml";
}

Result<std::filesystem::path> resolve_config_file(const ConfigPathOptions& options) {
  auto path = config_file_path(options);
  // Only an explicit path is checked. A missing default file is left to load_config_file, which
  // reads it as an empty configuration.
  if (options.config_path && !has_metadata(path)) {
    return platform::Unexpected(CliError::config_missing("No config file found at " + path.string()));
  }
  return path;
}

Result<std::filesystem::path> resolve_credentials_file(const ConfigPathOptions& options) {
  auto path = credentials_file_path(options);
  if (options.credentials_path && !has_metadata(path)) {
    return platform::Unexpected(
        CliError::config_missing("No credentials file found at " + path.string()));
  }
  return path;
}

Result<ConfigFile> load_config_file(const std::filesystem::path& path) {
  if (!has_metadata(path)) return ConfigFile{};
  auto text = read_text_file(path);
  if (!text) {
    return platform::Unexpected(CliError::config_missing("Failed to read config file " +
                                                         path.string() + ": " + text.error()));
  }
  auto config = parse_config_document(*text);
  if (!config) {
    return platform::Unexpected(
        CliError::validation(settings_parse_failure("config", path, config.error())));
  }
  // Both sections share ZibOverride, so the parser accepts auth_mode in either one, and the zib
  // section has to be refused here.
  for (const auto& [name, profile] : config->profiles) {
    if (profile.zib && profile.zib->auth_mode) {
      return platform::Unexpected(CliError::validation("auth_mode is not supported in [" + name +
                                                       ".zib]; use [" + name + ".jov-zib]"));
    }
  }
  return std::move(*config);
}

}  // namespace zib::infra
