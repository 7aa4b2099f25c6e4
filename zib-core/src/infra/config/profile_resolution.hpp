#pragma once

// Resolving one profile of the configuration for one service kind: the
// profile's shared settings, replaced by its section's values, with the
// rules of the kind (discovery options, control endpoint, authentication
// mode), the built-in defaults, and stored credentials decrypted.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "infra/config/config_records.hpp"
#include "infra/config/config_section.hpp"
#include "infra/config/resolved_profile.hpp"
#include "infra/result.hpp"

namespace zib::infra {

// Fails, in this order, with: the configuration-missing "Profile '{}' not
// found in config (available: [...])"; the configuration-missing namespace
// errors when a Zib resolution meets only a [name.jov-zib] section or a
// JovZib resolution only a [name.zib] section; the validation error of an
// invalid section auth_mode; an error of the key file or of decryption, which
// names the credential, its table and how to replace it. `key_directory` is
// the folder of the configuration file (config_dir_of); its key file is read,
// never created.
//
// Empty and placeholder ("<...>") credential values count as absent, in the
// profile and in the section alike, so a placeholder never replaces a real
// key.
Result<ResolvedProfile> resolve_profile(const ConfigFile& config, const std::string& profile_name,
                                        ConfigSection section,
                                        const std::filesystem::path& key_directory);

// Whether the configuration holds no profile of that name for the section:
// the profile is absent, or holds only the other object-storage set's
// namespace (the first two failures of resolve_profile). Other sources of
// settings may stand in for such a profile; never for one whose values
// cannot be read or are invalid.
bool holds_no_profile_for(const ConfigFile& config, const std::string& profile_name, ConfigSection section);

// The control-plane endpoint of an endpoint whose host begins with "zib-":
// the same text (trimmed) with "zib-control-" in place of "zib-".
// "https://zib-east.example.com:8443/x" gives
// "https://zib-control-east.example.com:8443/x"; other hosts give nothing.
std::optional<std::string> derive_control_endpoint(const std::optional<std::string>& endpoint);

// The folder of the configuration file; "." when the path has none.
std::filesystem::path config_dir_of(const std::filesystem::path& config_path);

}  // namespace zib::infra
