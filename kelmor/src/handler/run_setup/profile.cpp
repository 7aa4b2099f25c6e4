#include "kelmor/src/handler/run_setup/profile.hpp"

#include "infra/config/config_locations.hpp"
#include "infra/config/config_section.hpp"
#include "infra/config/effective_layering.hpp"
#include "infra/config/profile_layering.hpp"
#include "infra/config/profile_resolution.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::kelmor::handler {

namespace env = platform::env;

namespace {

using agent::CliError;
using platform::Unexpected;

std::optional<std::uint64_t> parse_count(std::string_view text, std::uint64_t max) {
  std::string_view trimmed = platform::trim_unicode_whitespace(text);
  if (trimmed.starts_with('+')) trimmed.remove_prefix(1);
  if (trimmed.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : trimmed) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<std::uint64_t> positive(std::optional<std::uint64_t> value) {
  if (value == 0u) return std::nullopt;
  return value;
}

bool not_from_profile(agent::ValueSource source) {
  return source == agent::ValueSource::Derived || source == agent::ValueSource::Unset;
}

// The resolved profile as a layer, without the values the resolution made up.
infra::Profile resolved_layer(const infra::ResolvedProfile& resolved, bool with_keys) {
  infra::Profile layer = infra::profile_to_runtime(resolved);
  if (not_from_profile(resolved.region.source)) layer.region.reset();
  if (not_from_profile(resolved.endpoint.source)) layer.endpoint.reset();
  if (not_from_profile(resolved.control_endpoint.source)) layer.control_endpoint.reset();
  if (!with_keys || not_from_profile(resolved.access_key_id.source)) layer.access_key_id.reset();
  if (!with_keys || not_from_profile(resolved.secret_access_key.source)) {
    layer.secret_access_key.reset();
  }
  if (!with_keys || not_from_profile(resolved.security_token.source)) layer.security_token.reset();
  return layer;
}

bool default_with_empty_config(const agent::GlobalArgs& args, const infra::ConfigFile& config) {
  return args.profile == "default" && config.profiles.empty();
}

platform::Expected<std::pair<std::filesystem::path, infra::ConfigFile>, CliError> read_config(
    const agent::GlobalArgs& args) {
  const infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  auto path = infra::resolve_config_file(paths);
  if (!path) return Unexpected(std::move(path).error());
  auto config = infra::load_config_file(*path);
  if (!config) return Unexpected(std::move(config).error());
  return std::pair{*path, std::move(config).value()};
}

}  // namespace

platform::Expected<void, CliError> refuse_empty_profile(const agent::GlobalArgs& args) {
  if (args.profile.empty()) {
    return Unexpected(CliError::validation("Invalid profile name: profile must not be empty"));
  }
  return {};
}

namespace {

// A positive count: trimmed, an optional "+", ASCII digits, fitting 64
// bits; anything else (zero included) is none.
std::optional<std::uint64_t> read_env_count(std::string_view name) {
  const std::optional<std::string> value = env::get(name);
  if (!value) return std::nullopt;
  return positive(parse_count(*value, UINT64_MAX));
}

}  // namespace

std::optional<std::uint32_t> read_env_small_count(std::string_view name) {
  const std::optional<std::string> value = env::get(name);
  if (!value) return std::nullopt;
  const std::optional<std::uint64_t> count = parse_count(*value, UINT32_MAX);
  if (!count) return std::nullopt;
  return static_cast<std::uint32_t>(*count);
}

namespace {

// Of two names the first that is set decides, even when it does not read.
std::optional<std::uint64_t> read_env_count_pair(std::string_view first, std::string_view second) {
  if (env::is_set(first)) return read_env_count(first);
  return read_env_count(second);
}

}  // namespace

infra::Profile kelmor_env_profile_layer(bool with_keys) {
  infra::Profile layer;
  layer.region = env::get("KELMOR_REGION");
  if (with_keys) {
    layer.access_key_id = env::get("KELMOR_ACCESS_KEY");
    layer.secret_access_key = env::get("KELMOR_SECRET_KEY");
    layer.security_token = env::get("KELMOR_SECURITY_TOKEN");
  }
  layer.endpoint = env::get("KELMOR_ENDPOINT");
  layer.account_id = env::get("KELMOR_ACCOUNT_ID");
  layer.checkpoint_threshold = env::get("KELMOR_CHECKPOINT_THRESHOLD");
  layer.batch_concurrency = read_env_count("KELMOR_BATCH_CONCURRENCY");
  layer.list_concurrency = read_env_count("KELMOR_LIST_CONCURRENCY");
  layer.multipart_concurrency = read_env_count("KELMOR_MULTIPART_CONCURRENCY");
  layer.progress_granularity = env::get("KELMOR_PROGRESS_GRANULARITY");
  layer.overwrite_strategy = env::get("KELMOR_OVERWRITE_STRATEGY");
  layer.max_retry_count = read_env_small_count("KELMOR_MAX_RETRY_COUNT");
  layer.request_timeout = read_env_count_pair("KELMOR_REQUESTTIMEOUT", "KELMOR_REQUEST_TIMEOUT");
  layer.connect_timeout = read_env_count_pair("KELMOR_CONNECTTIMEOUT", "KELMOR_CONNECT_TIMEOUT");
  layer.max_connections = read_env_count_pair("KELMOR_MAXCONNECTIONS", "KELMOR_MAX_CONNECTIONS");
  return layer;
}

namespace {

// --region, --endpoint and --account-id.
infra::Profile command_line_profile_layer(const agent::GlobalArgs& args) {
  infra::Profile layer;
  layer.region = args.region;
  layer.endpoint = args.endpoint;
  layer.account_id = args.account_id;
  return layer;
}

}  // namespace

HttpSettings resolve_http_settings(const infra::Profile* profile,
                                   const infra::KelmorOverride* section) {
  const auto first = [](auto from_section, auto from_profile, auto from_env) {
    if (from_section) return from_section;
    if (from_profile) return from_profile;
    return from_env();
  };
  using U64 = std::optional<std::uint64_t>;
  using U32 = std::optional<std::uint32_t>;
  HttpSettings settings;
  settings.max_retry_count =
      first(section ? section->max_retry_count : U32{}, profile ? profile->max_retry_count : U32{},
            [] { return read_env_small_count("KELMOR_MAX_RETRY_COUNT"); });
  settings.request_timeout =
      first(section ? section->request_timeout : U64{}, profile ? profile->request_timeout : U64{},
            [] { return read_env_count_pair("KELMOR_REQUESTTIMEOUT", "KELMOR_REQUEST_TIMEOUT"); });
  settings.connect_timeout =
      first(section ? section->connect_timeout : U64{}, profile ? profile->connect_timeout : U64{},
            [] { return read_env_count_pair("KELMOR_CONNECTTIMEOUT", "KELMOR_CONNECT_TIMEOUT"); });
  settings.max_connections =
      first(section ? section->max_connections : U64{}, profile ? profile->max_connections : U64{},
            [] { return read_env_count_pair("KELMOR_MAXCONNECTIONS", "KELMOR_MAX_CONNECTIONS"); });
  return settings;
}

HttpSettings http_settings_of(const infra::Profile& profile) {
  return HttpSettings{profile.request_timeout, profile.connect_timeout, profile.max_connections,
                      profile.max_retry_count};
}

namespace {

// The layers of one command's drive profile, and the resolved profile the
// middle layer came from (stored keys filled in) when one was resolved.
struct LoadedLayers {
  infra::ProfileLayers layers;
  std::optional<infra::ResolvedProfile> resolved;
};

using LayersResult = platform::Expected<LoadedLayers, CliError>;

LoadedLayers around(infra::Profile configured, std::optional<infra::ResolvedProfile> resolved,
                    const agent::GlobalArgs& args, bool with_keys,
                    const infra::StoredCredentials& stored = {}) {
  return LoadedLayers{
      infra::ProfileLayers{kelmor_env_profile_layer(with_keys), std::move(configured),
                           command_line_profile_layer(args), infra::stored_keys_layer(stored)},
      std::move(resolved)};
}

infra::Profile merged(const infra::ProfileLayers& layers) {
  return infra::merge_profile_layers(infra::merge_profile_layers(layers.environment, layers.configured),
                                     layers.command_line);
}

ProfileResult merged_result(LayersResult loaded) {
  if (!loaded) return Unexpected(std::move(loaded).error());
  return merged(loaded->layers);
}

LayersResult layers_with_credentials(const agent::GlobalArgs& args,
                                     const std::filesystem::path& config_path,
                                     const infra::ConfigFile& config_file,
                                     infra::UnreadableSecrets unreadable = infra::UnreadableSecrets::Fail) {
  if (auto refused = refuse_empty_profile(args); !refused) return Unexpected(std::move(refused).error());
  const infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  auto credentials_path = infra::resolve_credentials_file(paths);
  if (!credentials_path) return Unexpected(std::move(credentials_path).error());
  auto credentials = infra::read_credentials_file(*credentials_path);
  if (!credentials) return Unexpected(std::move(credentials).error());
  auto stored = infra::apply_stored_credentials(*credentials, args.profile,
                                                infra::CredentialSection::Kelmor, *credentials_path, unreadable);
  if (!stored) return Unexpected(std::move(stored).error());

  infra::Profile layer;
  std::optional<infra::ResolvedProfile> shown;
  if (!default_with_empty_config(args, config_file)) {
    const std::filesystem::path key_dir = infra::config_dir_of(config_path);
    auto resolved =
        infra::resolve_profile(config_file, args.profile, infra::ConfigSection::Kelmor, key_dir);
    // A profile only the credentials file holds stands on its stored keys;
    // one of config.toml that cannot be read fails the command.
    if (!resolved && infra::holds_no_profile_for(config_file, args.profile, infra::ConfigSection::Kelmor) &&
        (stored->access_key_id || stored->secret_access_key || stored->security_token)) {
      infra::ConfigFile only_this;
      only_this.profiles[args.profile] = infra::Profile{};
      resolved =
          infra::resolve_profile(only_this, args.profile, infra::ConfigSection::Kelmor, key_dir);
    }
    if (!resolved) return Unexpected(std::move(resolved).error());
    layer = resolved_layer(*resolved, true);
    shown = std::move(*resolved);
  }
  infra::apply_credential_overrides(*stored, layer);
  return around(std::move(layer), std::move(shown), args, true, *stored);
}

LayersResult layers_without_credentials(const agent::GlobalArgs& args,
                                        const std::filesystem::path& config_path,
                                        const infra::ConfigFile& config) {
  if (auto refused = refuse_empty_profile(args); !refused) return Unexpected(std::move(refused).error());
  if (default_with_empty_config(args, config)) return around({}, std::nullopt, args, false);
  auto resolved = infra::resolve_profile(config, args.profile, infra::ConfigSection::Kelmor,
                                         infra::config_dir_of(config_path));
  if (!resolved) return Unexpected(std::move(resolved).error());
  infra::Profile layer = resolved_layer(*resolved, false);
  return around(std::move(layer), std::move(*resolved), args, false);
}

LayersResult lenient_layers(const agent::GlobalArgs& args, const std::filesystem::path& config_path,
                            const infra::ConfigFile& config) {
  if (auto refused = refuse_empty_profile(args); !refused) return Unexpected(std::move(refused).error());
  if (config.profiles.contains(args.profile) || default_with_empty_config(args, config)) {
    return layers_without_credentials(args, config_path, config);
  }
  const infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  auto credentials_path = infra::resolve_credentials_file(paths);
  if (credentials_path) {
    auto credentials = infra::read_credentials_file(*credentials_path);
    if (credentials && infra::has_stored_kelmor_oauth(*credentials, args.profile)) {
      return around({}, std::nullopt, args, false);
    }
  }
  return layers_without_credentials(args, config_path, config);
}

LayersResult kelmor_layers(const agent::GlobalArgs& args, KelmorAuthMode mode,
                           const std::filesystem::path& config_path, const infra::ConfigFile& config,
                           infra::UnreadableSecrets unreadable = infra::UnreadableSecrets::Fail) {
  if (mode == KelmorAuthMode::Aksk) return layers_with_credentials(args, config_path, config, unreadable);
  if (mode == KelmorAuthMode::Oauth) return lenient_layers(args, config_path, config);
  return layers_without_credentials(args, config_path, config);
}

// The profile as resolution alone would show it, for a profile that gave
// the command no profile layer: nothing but the drive's own fields.
infra::ResolvedProfile unresolved_profile(const std::string& name) {
  infra::ConfigFile only_this;
  only_this.profiles[name] = infra::Profile{};
  auto blank = infra::resolve_profile(only_this, name, infra::ConfigSection::Kelmor, ".");
  if (blank) return std::move(*blank);
  infra::ResolvedProfile fallback;
  fallback.profile_name = name;
  fallback.binary = "kelmor";
  return fallback;
}

// The profile of the layers, setting by setting with where each came from.
infra::ResolvedProfile traced_profile(LoadedLayers loaded, const std::string& profile_name) {
  infra::ResolvedProfile shown = loaded.resolved ? std::move(*loaded.resolved) : unresolved_profile(profile_name);
  return infra::trace_effective_profile(std::move(shown), loaded.layers, merged(loaded.layers));
}

agent::ValueSource auth_mode_value_source(KelmorAuthModeSource source) {
  switch (source) {
    case KelmorAuthModeSource::CommandLine: return agent::ValueSource::Option;
    case KelmorAuthModeSource::Environment: return agent::ValueSource::Environment;
    case KelmorAuthModeSource::Config: return agent::ValueSource::BinaryOverride;
    case KelmorAuthModeSource::CompatibilityDefault: return agent::ValueSource::Default;
  }
  return agent::ValueSource::Default;
}

ProfileResult load_profile_with_credentials(const agent::GlobalArgs& args) {
  if (auto refused = refuse_empty_profile(args); !refused) return Unexpected(std::move(refused).error());
  auto config = read_config(args);
  if (!config) return Unexpected(std::move(config).error());
  return merged_result(layers_with_credentials(args, config->first, config->second));
}

}  // namespace

ProfileResult load_profile_settings(const agent::GlobalArgs& args,
                                    const std::filesystem::path& config_path,
                                    const infra::ConfigFile& config) {
  return merged_result(layers_without_credentials(args, config_path, config));
}

ProfileResult load_kelmor_profile(const agent::GlobalArgs& args, KelmorAuthMode mode) {
  if (mode == KelmorAuthMode::Aksk) return load_profile_with_credentials(args);
  if (auto refused = refuse_empty_profile(args); !refused) return Unexpected(std::move(refused).error());
  auto config = read_config(args);
  if (!config) return Unexpected(std::move(config).error());
  return merged_result(kelmor_layers(args, mode, config->first, config->second));
}

EffectiveResult effective_kelmor_profile(const agent::GlobalArgs& args, const ResolvedAuthMode& mode,
                                         const std::filesystem::path& config_path,
                                         const infra::ConfigFile& config, infra::UnreadableSecrets unreadable) {
  auto loaded = kelmor_layers(args, mode.mode, config_path, config, unreadable);
  if (!loaded) return Unexpected(std::move(loaded).error());
  infra::ResolvedProfile shown = traced_profile(std::move(*loaded), args.profile);
  shown.auth_mode = agent::SourcedText{std::string(platform::cli::value_name(mode.mode)),
                                       auth_mode_value_source(mode.source)};
  return shown;
}

EffectiveResult effective_kelmor_profile(const agent::GlobalArgs& args, const ResolvedAuthMode& mode) {
  if (auto refused = refuse_empty_profile(args); !refused) return Unexpected(std::move(refused).error());
  auto config = read_config(args);
  if (!config) return Unexpected(std::move(config).error());
  return effective_kelmor_profile(args, mode, config->first, config->second);
}

infra::SettingOrigins kelmor_setting_origins(const agent::GlobalArgs& args) {
  const infra::ConfigPathOptions paths{args.config_path, args.credentials_path};
  return infra::SettingOrigins{infra::config_file_path(paths).string(),
                               infra::credentials_file_path(paths).string(), "KELMOR"};
}

SigningProfileResult load_signing_profile(const agent::GlobalArgs& args, KelmorAuthMode mode) {
  if (auto refused = refuse_empty_profile(args); !refused) return Unexpected(std::move(refused).error());
  auto config = read_config(args);
  if (!config) return Unexpected(std::move(config).error());
  auto loaded = kelmor_layers(args, mode, config->first, config->second);
  if (!loaded) return Unexpected(std::move(loaded).error());
  SigningProfile signing{merged(loaded->layers), std::nullopt};
  if (mode != KelmorAuthMode::Oauth) {
    signing.signing_note =
        infra::signing_sources_note(traced_profile(std::move(*loaded), args.profile), kelmor_setting_origins(args));
  }
  return signing;
}

}  // namespace zib::kelmor::handler
