#pragma once

// The effective settings of a command, each with the place it came from.
// A set's loader stacks three layers into the runtime profile (environment,
// profile, command line); keeping the layers lets every shown setting name
// the layer that supplied the value the command actually uses, so that
// "config show", "doctor" and error messages all tell the same story.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "infra/config/config_records.hpp"
#include "infra/config/resolved_profile.hpp"
#include "infra/credentials/credential_records.hpp"

namespace zib::infra {

// The three layers as the loader combined them.
struct ProfileLayers {
  Profile environment;
  Profile configured;  // the resolved profile, stored credentials laid over it
  Profile command_line;
  Profile stored;      // the keys of the credentials file (already in `configured`)
};

// The keys of the credentials file as a layer.
Profile stored_keys_layer(const StoredCredentials& stored);

// `shown` (the resolved profile with stored credentials filled in) with each
// runtime setting replaced by the value `runtime` holds, and that value's
// source: Option when the command-line layer holds it, else the resolution's
// own source when the profile layer holds it (CredentialsFile for a stored
// key), else Environment. A setting the
// runtime lacks is Unset. Settings outside the runtime profile (auth_mode,
// auth_endpoint, the drive defaults of instance and space, the OAuth tokens)
// are left as resolved; account_id is replaced only when the runtime holds one.
ResolvedProfile trace_effective_profile(ResolvedProfile shown, const ProfileLayers& layers,
                                        const Profile& runtime);

// Where the values of a command came from, for messages.
struct SettingOrigins {
  std::string config_path;
  std::string credentials_path;
  std::string env_prefix;  // "KELMOR", "ZIB" or "QAVR_ZIB"
};

// The place one setting came from, in words: "[default] in {config}",
// "[default.kelmor] in {config}", "credentials file {path}", "--region",
// "environment variable KELMOR_REGION", "built-in default",
// "derived from endpoint" or "not set".
std::string describe_setting_origin(ValueSource source, std::string_view field,
                                    std::string_view profile_name, std::string_view section_name,
                                    const SettingOrigins& origins);

// " (signed with region 'r' from [p] in /c/config.toml; access key
// '****abcd' from credentials file /c/credentials.toml)": the values a
// request was signed with and where each came from, the key masked.
// Nothing when the profile holds neither.
std::optional<std::string> signing_sources_note(const ResolvedProfile& profile,
                                                const SettingOrigins& origins);

// The named text settings of a profile as an object of
// {"origin": describe_setting_origin, "source": ..., "value": ... or null},
// one member per name; names that are not text settings are left out. The
// password of an endpoint shows masked (mask_url_password). Only for
// settings that are not secret.
nlohmann::json describe_text_settings(const ResolvedProfile& profile,
                                      std::initializer_list<std::string_view> fields,
                                      const SettingOrigins& origins);

}  // namespace zib::infra
