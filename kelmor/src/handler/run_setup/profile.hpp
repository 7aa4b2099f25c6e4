#pragma once

// The effective drive profile of a command: the KELMOR_ environment layer,
// under the selected profile of the configuration file (its [profile.kelmor]
// section over its shared table, stored keys over configured ones), under
// the global command-line options. Also the HTTP settings of a client built
// from the raw configuration entry.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "agent/effective_config.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "infra/config/config_records.hpp"
#include "infra/config/effective_layering.hpp"
#include "infra/credentials/credential_store.hpp"
#include "kelmor/src/handler/run_setup/auth_mode.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

using ProfileResult = platform::Expected<infra::Profile, agent::CliError>;

struct HttpSettings {
  std::optional<std::uint64_t> request_timeout;  // seconds
  std::optional<std::uint64_t> connect_timeout;  // seconds
  std::optional<std::uint64_t> max_connections;
  std::optional<std::uint32_t> max_retry_count;

  bool operator==(const HttpSettings&) const = default;
};

// The retry count: the same within 32 bits, zero allowed.
std::optional<std::uint32_t> read_env_small_count(std::string_view name);

// The KELMOR_ variables as a profile layer; the three keys only `with_keys`.
infra::Profile kelmor_env_profile_layer(bool with_keys);

// A validation error when the run names an empty profile.
platform::Expected<void, agent::CliError> refuse_empty_profile(const agent::GlobalArgs& args);

// For each setting the drive section's value, else the profile's, else the
// environment.
HttpSettings resolve_http_settings(const infra::Profile* profile,
                                   const infra::KelmorOverride* section);
// The four settings of an effective profile.
HttpSettings http_settings_of(const infra::Profile& profile);

// The profile without credentials, and the one of an authentication mode
// (with the keys under aksk).
ProfileResult load_profile_settings(const agent::GlobalArgs& args,
                                    const std::filesystem::path& config_path,
                                    const infra::ConfigFile& config);
ProfileResult load_kelmor_profile(const agent::GlobalArgs& args, KelmorAuthMode mode);

using EffectiveResult = platform::Expected<agent::EffectiveProfile, agent::CliError>;

// The profile that load_kelmor_profile builds for the mode, shown setting by
// setting with the layer each value came from (command line, drive section,
// shared table, credentials file, environment or default), and the mode
// itself with its source. Secrets are plain; callers mask them.
EffectiveResult effective_kelmor_profile(const agent::GlobalArgs& args, const ResolvedAuthMode& mode);
// The same on a configuration the caller already loaded. A stored key that
// cannot be decrypted fails it; `config show` leaves it out instead.
EffectiveResult effective_kelmor_profile(const agent::GlobalArgs& args, const ResolvedAuthMode& mode,
                                         const std::filesystem::path& config_path,
                                         const infra::ConfigFile& config,
                                         infra::UnreadableSecrets unreadable = infra::UnreadableSecrets::Fail);

// The files and the variable prefix that the drive's settings come from.
infra::SettingOrigins kelmor_setting_origins(const agent::GlobalArgs& args);

struct SigningProfile {
  infra::Profile profile;
  // For a refusal by the service (authentication failed or permission
  // denied): " (signed with region 'r' from [p] in /c/config.toml; access
  // key '****abcd' from credentials file /c/…)", naming the values a client
  // of the profile signs with and where each came from. None in the OAuth
  // mode, or when the profile holds neither value.
  std::optional<std::string> signing_note{};
};
using SigningProfileResult = platform::Expected<SigningProfile, agent::CliError>;

// The profile load_kelmor_profile gives for the mode, and its note, from one
// resolution.
SigningProfileResult load_signing_profile(const agent::GlobalArgs& args, KelmorAuthMode mode);

}  // namespace zib::kelmor::handler
