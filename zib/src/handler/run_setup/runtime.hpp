#pragma once

// The binding every object-storage handler stands on: the effective profile
// of this command (environment, configuration and credentials files,
// command line), the authentication mode and, in unified mode, the cloud
// sign-in credential handle. The command set is read once into the
// runtime and passed down from there.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "agent/effective_config.hpp"
#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "infra/client/zib_client.hpp"
#include "infra/config/config_records.hpp"
#include "infra/config/effective_layering.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/unified_credentials/unified_credentials.hpp"
#include "platform/base/expected.hpp"
#include "agent/command_set_kind.hpp"

namespace zib::jovzib::handler {

enum class ZibAuthMode { Aksk, Unified };

enum class AuthModeSource { CommandLine, ProfileConfig, Environment, Default };

// "command line", "profile config", "ZIB_AUTH_MODE"; "" for the default.
std::string_view auth_mode_source_label(AuthModeSource source);

// "aksk" or "unified", trimmed, in any case; else "invalid jov-zib auth
// mode '{text}' from {label}; expected aksk or unified".
platform::Expected<ZibAuthMode, agent::CliError> parse_auth_mode(std::string_view text,
                                                                 std::string_view label);

struct ResolvedZibAuthMode {
  ZibAuthMode mode = ZibAuthMode::Aksk;
  AuthModeSource source = AuthModeSource::Default;
  bool operator==(const ResolvedZibAuthMode&) const = default;
};

// --auth-mode, else the profile's [name.jov-zib] auth_mode, else
// ZIB_AUTH_MODE, else aksk.
platform::Expected<ResolvedZibAuthMode, agent::CliError> resolve_auth_mode(
    const agent::GlobalArgs& args, const infra::ConfigFile& config);

using ClientHandle = std::shared_ptr<infra::ZibClient>;

struct ZibRuntime {
  infra::Profile profile;
  // Present exactly in unified mode; shared by every client of the command.
  std::optional<infra::UnifiedCredentialLookup> credential_provider;
  ZibAuthMode auth_mode = ZibAuthMode::Aksk;
  AuthModeSource auth_mode_source = AuthModeSource::Default;
  agent::CommandSetKind command_set = agent::CommandSetKind::Compatibility;
  // The bandwidth limiter of a transfer command; every client made here
  // shares it. None without --bandwidth-limit.
  std::shared_ptr<platform::RateLimiter> bandwidth;
  // The layers `profile` was stacked from, and the resolved profile of the
  // middle one with its stored keys, so that a value can name its source.
  infra::ProfileLayers layers;
  std::optional<infra::ResolvedProfile> resolved;

  platform::Expected<ClientHandle, agent::CliError> client(const agent::GlobalArgs& args,
                                                           std::string_view service) const;
  platform::Expected<ClientHandle, agent::CliError> client_with_profile(
      const agent::GlobalArgs& args, std::string_view service,
      const infra::Profile& profile) const;
};

// Makes the unified credential handle of a profile name.
using CredentialProviderFactory =
    std::function<infra::UnifiedCredentialLookup(const std::string& profile_name)>;

// The runtime of this command on the set of the run context
// (args.run). A stored secret that cannot be decrypted fails the build;
// `config show` leaves it out instead, to show the rest.
platform::Expected<ZibRuntime, agent::CliError> build_runtime(
    const agent::GlobalArgs& args, infra::UnreadableSecrets unreadable = infra::UnreadableSecrets::Fail);
// The same on a given set, with a given provider factory (tests).
platform::Expected<ZibRuntime, agent::CliError> build_runtime(
    const agent::GlobalArgs& args, agent::CommandSetKind command_set,
    const CredentialProviderFactory& providers,
    infra::UnreadableSecrets unreadable = infra::UnreadableSecrets::Fail);
// The runtime's profile alone.
platform::Expected<infra::Profile, agent::CliError> build_profile(const agent::GlobalArgs& args);

// The runtime's profile with the source of each value and the
// authentication mode with its source (jov-zib only). Secrets are plain;
// callers mask them.
agent::EffectiveProfile effective_runtime_profile(const ZibRuntime& runtime, const std::string& profile_name);

// The files and the variable prefix ("ZIB" or "QAVR_ZIB") of the set.
infra::SettingOrigins zib_setting_origins(const agent::GlobalArgs& args, agent::CommandSetKind command_set);

}  // namespace zib::jovzib::handler
