#pragma once

// Building the runtime profile of a command from its layers: environment
// (lowest), profile (the resolved profile with stored credentials laid over
// it) and command line (highest).

#include <filesystem>
#include <string>

#include "infra/config/config_records.hpp"
#include "infra/config/config_section.hpp"
#include "infra/config/resolved_profile.hpp"
#include "infra/credentials/credential_records.hpp"
#include "infra/result.hpp"

namespace zib::infra {

// Every field of the overlay that is present (an empty text included) wins
// over the base's; sections are taken whole. No other rule applies.
Profile merge_profile_layers(const Profile& base, const Profile& overlay);

// The runtime profile of the compatibility set: the environment and profile
// layers as lower layers, then the command-line layer as the top layer.
Profile finalize_runtime_profile(Profile environment, Profile profile, Profile command_line);

// resolve_profile on a copy of the configuration from which the profile's
// access_key_id, secret_access_key and security_token (shared and in every
// section) are removed. `config` is not changed.
Result<ResolvedProfile> resolve_profile_without_credentials(
    const ConfigFile& config, const std::string& profile_name, ConfigSection section,
    const std::filesystem::path& key_directory);

// The profile layer of a resolved profile: its settings without sources;
// account_id and every section stay absent.
Profile profile_to_runtime(const ResolvedProfile& resolved);

// Each present stored credential replaces the layer's field.
void apply_credential_overrides(const StoredCredentials& stored, Profile& layer);

}  // namespace zib::infra
