#include "zib/src/handler/run_setup/runtime.hpp"

#include "platform/text/ascii_case.hpp"
#include "infra/config/config_locations.hpp"
#include "infra/config/env_overrides.hpp"
#include "infra/config/profile_layering.hpp"
#include "infra/config/profile_resolution.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "infra/unified_credentials/sign_in_lookup.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::jovzib::handler {

namespace {

using agent::CliError;
using platform::Unexpected;

template <typename T>
using RuntimeResult = platform::Expected<T, CliError>;

CliError empty_profile() {
  return CliError::validation("Invalid profile name: profile must not be empty");
}

bool not_from_profile(agent::ValueSource source) {
  return source == agent::ValueSource::Derived || source == agent::ValueSource::Unset;
}

// The resolved profile as a layer, without values the resolution made up.
infra::Profile resolved_layer(const infra::ResolvedProfile& resolved) {
  infra::Profile layer = infra::profile_to_runtime(resolved);
  if (not_from_profile(resolved.region.source)) layer.region.reset();
  if (not_from_profile(resolved.endpoint.source)) layer.endpoint.reset();
  if (not_from_profile(resolved.control_endpoint.source)) layer.control_endpoint.reset();
  return layer;
}

bool holds_any_key(const infra::StoredCredentials& stored) {
  return stored.access_key_id || stored.secret_access_key || stored.security_token;
}

infra::Profile command_line_layer(const agent::GlobalArgs& args) {
  infra::Profile layer;
  layer.region = args.region;
  layer.endpoint = args.endpoint;
  layer.psm = args.psm;
  layer.idc = args.idc;
  layer.cluster = args.cluster;
  layer.addr_family = args.addr_family;
  layer.control_endpoint = args.control_endpoint;
  layer.account_id = args.account_id;
  return layer;
}

infra::Profile environment_layer(agent::CommandSetKind command_set, ZibAuthMode mode) {
  if (command_set == agent::CommandSetKind::Compatibility) return infra::env_overrides_qavr_zib();
  if (mode == ZibAuthMode::Unified) return infra::env_overrides_zib_without_credentials();
  return infra::env_overrides_zib();
}

RuntimeResult<infra::StoredCredentials> stored_credentials(const agent::GlobalArgs& args,
                                                           agent::CommandSetKind command_set,
                                                           infra::UnreadableSecrets unreadable) {
  const infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  auto path = infra::resolve_credentials_file(paths);
  if (!path) return Unexpected(std::move(path).error());
  auto file = infra::read_credentials_file(*path);
  if (!file) return Unexpected(std::move(file).error());
  const auto section = command_set == agent::CommandSetKind::Compatibility ? infra::CredentialSection::Zib
                                                                       : infra::CredentialSection::JovZib;
  return infra::apply_stored_credentials(*file, args.profile, section, *path, unreadable);
}

RuntimeResult<infra::Profile> configuration_layer(const agent::GlobalArgs& args,
                                                  const infra::ConfigFile& config,
                                                  const std::filesystem::path& config_dir,
                                                  agent::CommandSetKind command_set, ZibAuthMode mode,
                                                  const infra::Profile& environment,
                                                  const infra::StoredCredentials& stored,
                                                  std::optional<infra::ResolvedProfile>& shown) {
  if (args.profile == "default" && config.profiles.empty()) return infra::Profile{};
  const infra::ConfigSection section = infra::config_section_for(command_set);
  auto resolved = mode == ZibAuthMode::Unified
                      ? infra::resolve_profile_without_credentials(config, args.profile, section, config_dir)
                      : infra::resolve_profile(config, args.profile, section, config_dir);
  if (resolved) {
    infra::Profile layer = resolved_layer(*resolved);
    shown = std::move(*resolved);
    return layer;
  }
  // Without a profile of its own for this set, the command runs on the
  // variables or the stored keys; a profile that is there but cannot be
  // read outranks them and fails the command.
  const bool forgivable = infra::holds_no_profile_for(config, args.profile, section) &&
                          (environment != infra::Profile{} || holds_any_key(stored));
  if (forgivable) return infra::Profile{};
  return Unexpected(std::move(resolved).error());
}

}  // namespace

std::string_view auth_mode_source_label(AuthModeSource source) {
  switch (source) {
    case AuthModeSource::CommandLine: return "command line";
    case AuthModeSource::ProfileConfig: return "profile config";
    case AuthModeSource::Environment: return "ZIB_AUTH_MODE";
    case AuthModeSource::Default: return "";
  }
  return "";
}

RuntimeResult<ZibAuthMode> parse_auth_mode(std::string_view text, std::string_view label) {
  const std::string mode = platform::ascii_lower(platform::trim_unicode_whitespace(text));
  if (mode == "aksk") return ZibAuthMode::Aksk;
  if (mode == "unified") return ZibAuthMode::Unified;
  return Unexpected(CliError::validation("invalid jov-zib auth mode '" + std::string(text) +
                                         "' from " + std::string(label) +
                                         "; expected aksk or unified"));
}

RuntimeResult<ResolvedZibAuthMode> resolve_auth_mode(const agent::GlobalArgs& args,
                                                     const infra::ConfigFile& config) {
  if (args.profile.empty()) return Unexpected(empty_profile());
  const auto from = [](std::string_view text, AuthModeSource source) -> RuntimeResult<ResolvedZibAuthMode> {
    auto mode = parse_auth_mode(text, auth_mode_source_label(source));
    if (!mode) return Unexpected(std::move(mode).error());
    return ResolvedZibAuthMode{*mode, source};
  };
  if (args.jov_zib_auth_mode) return from(*args.jov_zib_auth_mode, AuthModeSource::CommandLine);
  const auto profile = config.profiles.find(args.profile);
  if (profile != config.profiles.end() && profile->second.jov_zib &&
      profile->second.jov_zib->auth_mode) {
    return from(*profile->second.jov_zib->auth_mode, AuthModeSource::ProfileConfig);
  }
  if (const auto env = platform::env::get("ZIB_AUTH_MODE")) {
    return from(*env, AuthModeSource::Environment);
  }
  return ResolvedZibAuthMode{};
}

RuntimeResult<ZibRuntime> build_runtime(const agent::GlobalArgs& args, infra::UnreadableSecrets unreadable) {
  const auto providers = [](const std::string& name) {
    return infra::make_sign_in_lookup(std::optional<std::string>(name));
  };
  return build_runtime(args, args.run.set, providers, unreadable);
}

RuntimeResult<ZibRuntime> build_runtime(const agent::GlobalArgs& args, agent::CommandSetKind command_set,
                                        const CredentialProviderFactory& providers,
                                        infra::UnreadableSecrets unreadable) {
  if (args.profile.empty()) return Unexpected(empty_profile());
  const infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  auto config_path = infra::resolve_config_file(paths);
  if (!config_path) return Unexpected(std::move(config_path).error());
  const auto config_dir = infra::config_dir_of(*config_path);
  auto config = infra::load_config_file(*config_path);
  if (!config) return Unexpected(std::move(config).error());

  ResolvedZibAuthMode auth;
  if (command_set == agent::CommandSetKind::ObjectStorage) {
    auto resolved = resolve_auth_mode(args, *config);
    if (!resolved) return Unexpected(std::move(resolved).error());
    auth = *resolved;
  }
  const bool unified = auth.mode == ZibAuthMode::Unified;
  const infra::Profile environment = environment_layer(command_set, auth.mode);

  infra::StoredCredentials stored;
  if (!unified) {
    auto found = stored_credentials(args, command_set, unreadable);
    if (!found) return Unexpected(std::move(found).error());
    stored = std::move(*found);
  }

  std::optional<infra::ResolvedProfile> shown;
  auto configured = configuration_layer(args, *config, config_dir, command_set, auth.mode,
                                        environment, stored, shown);
  if (!configured) return Unexpected(std::move(configured).error());
  if (!unified) infra::apply_credential_overrides(stored, *configured);
  infra::ProfileLayers layers{environment, *configured, command_line_layer(args),
                              infra::stored_keys_layer(stored)};

  infra::Profile merged;
  if (command_set == agent::CommandSetKind::Compatibility) {
    merged = infra::finalize_runtime_profile(environment, std::move(*configured),
                                             command_line_layer(args));
    if ((args.idc || args.cluster || args.addr_family) && platform::is_absent_or_blank(merged.psm)) {
      return Unexpected(CliError::validation(
          "--idc, --cluster, and --addr-family require --psm or a configured "
          "QAVR_ZIB_PSM/[profile.zib].psm"));
    }
  } else {
    merged = infra::merge_profile_layers(infra::merge_profile_layers(environment, *configured),
                                         command_line_layer(args));
  }

  ZibRuntime runtime;
  runtime.profile = std::move(merged);
  runtime.auth_mode = auth.mode;
  runtime.auth_mode_source = auth.source;
  runtime.command_set = command_set;
  runtime.layers = std::move(layers);
  runtime.resolved = std::move(shown);
  if (unified) runtime.credential_provider = providers(args.profile);
  return runtime;
}

RuntimeResult<infra::Profile> build_profile(const agent::GlobalArgs& args) {
  auto runtime = build_runtime(args);
  if (!runtime) return Unexpected(std::move(runtime).error());
  return std::move(runtime->profile);
}

namespace {

RuntimeResult<ClientHandle> client_for_auth_mode(const ZibRuntime& runtime, std::string_view service,
                                                 const infra::Profile& profile, const agent::GlobalArgs& args) {
  const bool unified = runtime.auth_mode == ZibAuthMode::Unified;
  // The client is shaped for the set the runtime was built for.
  agent::RunContext run = args.run;
  run.set = runtime.command_set;
  if (unified && runtime.credential_provider) {
    return infra::ZibClient::with_unified_credentials(profile, service, run, args.request_trace,
                                                      *runtime.credential_provider);
  }
  if (!unified && !runtime.credential_provider) {
    return infra::ZibClient::with_static_credentials(profile, service, run, args.request_trace);
  }
  return Unexpected(CliError::unknown("ZIB runtime authentication invariant violated"));
}

agent::ValueSource auth_mode_value_source(AuthModeSource source) {
  switch (source) {
    case AuthModeSource::CommandLine: return agent::ValueSource::Option;
    case AuthModeSource::ProfileConfig: return agent::ValueSource::BinaryOverride;
    case AuthModeSource::Environment: return agent::ValueSource::Environment;
    case AuthModeSource::Default: return agent::ValueSource::Default;
  }
  return agent::ValueSource::Default;
}

// A profile that gave its runtime no profile layer, as resolution alone
// shows it: no values but the fields of the set.
agent::EffectiveProfile unresolved_profile(const std::string& name, agent::CommandSetKind command_set) {
  infra::ConfigFile only_this;
  only_this.profiles[name] = infra::Profile{};
  auto blank = infra::resolve_profile(only_this, name, infra::config_section_for(command_set), ".");
  if (blank) return std::move(*blank);
  agent::EffectiveProfile fallback;
  fallback.profile_name = name;
  fallback.binary = std::string(infra::config_section_name(infra::config_section_for(command_set)));
  return fallback;
}

// What a client of `profile` signs with, for its refusals: the runtime's
// region and key with their sources; a region other than the runtime's is
// the command's own --region.
std::optional<std::string> signing_sources_note(const ZibRuntime& runtime, const infra::Profile& profile,
                                                const agent::GlobalArgs& args) {
  agent::EffectiveProfile signed_with = effective_runtime_profile(runtime, args.profile);
  if (profile.region && profile.region != runtime.profile.region) {
    signed_with.region = agent::SourcedText{*profile.region, agent::ValueSource::Option};
  }
  return infra::signing_sources_note(signed_with, zib_setting_origins(args, runtime.command_set));
}

}  // namespace

agent::EffectiveProfile effective_runtime_profile(const ZibRuntime& runtime, const std::string& profile_name) {
  agent::EffectiveProfile shown =
      runtime.resolved ? *runtime.resolved : unresolved_profile(profile_name, runtime.command_set);
  shown = infra::trace_effective_profile(std::move(shown), runtime.layers, runtime.profile);
  if (runtime.command_set == agent::CommandSetKind::ObjectStorage) {
    shown.auth_mode = agent::SourcedText{runtime.auth_mode == ZibAuthMode::Unified ? "unified" : "aksk",
                                         auth_mode_value_source(runtime.auth_mode_source)};
  }
  return shown;
}

infra::SettingOrigins zib_setting_origins(const agent::GlobalArgs& args, agent::CommandSetKind command_set) {
  const infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  return infra::SettingOrigins{infra::config_file_path(paths).string(),
                               infra::credentials_file_path(paths).string(),
                               command_set == agent::CommandSetKind::Compatibility ? "QAVR_ZIB" : "ZIB"};
}

namespace {

// A client of `profile` in the runtime's auth mode that records into the
// run's tracker and sends the run's User-Agent (both from `args`). With
// keys, a refusal by the service notes the region and key it signed with
// and where each came from (agent::CliError::signing_note).
RuntimeResult<ClientHandle> build_client_for_auth_mode(const ZibRuntime& runtime, std::string_view service,
                                                       const infra::Profile& profile,
                                                       const agent::GlobalArgs& args) {
  auto client = client_for_auth_mode(runtime, service, profile, args);
  if (!client) return client;
  if (runtime.bandwidth) (*client)->limit_bandwidth(runtime.bandwidth);
  if (runtime.auth_mode == ZibAuthMode::Aksk) {
    if (auto note = signing_sources_note(runtime, profile, args)) (*client)->note_signing_sources(std::move(*note));
  }
  return client;
}

}  // namespace

RuntimeResult<ClientHandle> ZibRuntime::client(const agent::GlobalArgs& args,
                                               std::string_view service) const {
  return build_client_for_auth_mode(*this, service, profile, args);
}

RuntimeResult<ClientHandle> ZibRuntime::client_with_profile(const agent::GlobalArgs& args,
                                                            std::string_view service,
                                                            const infra::Profile& other) const {
  return build_client_for_auth_mode(*this, service, other, args);
}

}  // namespace zib::jovzib::handler
