#include "kelmor/src/handler/run_setup/client_building.hpp"

#include <chrono>
#include <limits>

#include "infra/config/config_locations.hpp"
#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "infra/unified_credentials/sign_in_lookup.hpp"
#include "kelmor/src/domain/token_manager/credential_sources.hpp"
#include "kelmor/src/domain/token_manager/token_refresh.hpp"
#include "kelmor/src/handler/run_setup/profile.hpp"
#include "kelmor/src/handler/run_setup/transfer_settings.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/time/parse.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::chrono::seconds kReadyMargin{60};

infra::ConfigPathOptions paths_of(const agent::GlobalArgs& args) {
  return infra::ConfigPathOptions{args.config_path, args.credentials_path};
}

struct StoredTokens {
  std::filesystem::path credentials_path;
  infra::StoredOAuthCredentials stored;
};

BuildResult<StoredTokens> read_stored_tokens(const agent::GlobalArgs& args) {
  auto path = infra::resolve_credentials_file(paths_of(args));
  if (!path) return Unexpected(path.error());
  auto file = infra::read_credentials_file(*path);
  if (!file) return Unexpected(file.error());
  auto stored = infra::read_credentials_profile(*file, args.profile, *path);
  if (!stored) return Unexpected(stored.error());
  return StoredTokens{*path, std::move(*stored)};
}

domain::KelmorHttpSettings client_settings(const HttpSettings& settings, std::string_view user_agent_name) {
  domain::KelmorHttpSettings out;
  out.user_agent_name = std::string(user_agent_name);
  out.max_retry_count = settings.max_retry_count;
  out.request_timeout = settings.request_timeout;
  out.connect_timeout = settings.connect_timeout;
  out.max_connections = settings.max_connections;
  return out;
}

// The OAuth client: endpoint, region and connection settings from the
// effective profile, as in the other modes; tokens that must be usable.
BuildResult<ClientInputs> oauth_inputs(const agent::GlobalArgs& args) {
  auto tokens = read_stored_tokens(args);
  if (!tokens) return Unexpected(tokens.error());
  auto config_path = infra::resolve_config_file(paths_of(args));
  if (!config_path) return Unexpected(config_path.error());
  auto config = infra::load_config_file(*config_path);
  if (!config) return Unexpected(config.error());
  const bool stored_tokens = tokens->stored.access_token || tokens->stored.refresh_token;
  if (!config->profiles.contains(args.profile) && !(args.profile == "default" && config->profiles.empty()) &&
      !stored_tokens) {
    return Unexpected(CliError::config_missing("Profile '" + args.profile + "' not found in " + config_path->string()));
  }
  auto profile = load_kelmor_profile(args, KelmorAuthMode::Oauth);
  if (!profile) return Unexpected(profile.error());
  ClientInputs inputs{profile->endpoint, profile->region, http_settings_of(*profile), domain::SigningCredentials{}};
  auto status = oauth_credential_status(args);
  if (!status) return Unexpected(status.error());
  if (!status->ready) {
    return Unexpected(CliError::config_missing(
        "[login_required] usable OAuth credentials are required; run jov-kelmor auth login"));
  }
  auto manager =
      domain::resolve_oauth_credential_source(tokens->credentials_path, args.profile,
                                              client_settings(inputs.settings, args.run.user_agent_name));
  if (!manager) return Unexpected(manager.error());
  inputs.auth = std::move(*manager);
  return inputs;
}

BuildResult<ClientInputs> aksk_inputs(const infra::Profile& profile) {
  if (!profile.access_key_id) {
    return Unexpected(
        CliError::config_missing("KELMOR_ACCESS_KEY is required").with_remedy(agent::Remedy::SetDriveAccessKey));
  }
  if (!profile.secret_access_key) {
    return Unexpected(
        CliError::config_missing("KELMOR_SECRET_KEY is required").with_remedy(agent::Remedy::SetDriveSecretKey));
  }
  return ClientInputs{profile.endpoint, profile.region, http_settings_of(profile),
                      domain::SigningCredentials{*profile.access_key_id, *profile.secret_access_key,
                                                 profile.security_token}};
}

ClientInputs unified_inputs(const agent::GlobalArgs& args, const SigningProfile& signing) {
  const infra::Profile& profile = signing.profile;
  return ClientInputs{profile.endpoint, profile.region, http_settings_of(profile),
                      infra::make_sign_in_lookup(args.profile), signing.signing_note};
}

}  // namespace

BuildResult<OAuthCredentialStatus> oauth_credential_status(const agent::GlobalArgs& args) {
  auto tokens = read_stored_tokens(args);
  if (!tokens) return Unexpected(tokens.error());
  const infra::StoredOAuthCredentials& stored = tokens->stored;
  OAuthCredentialStatus status;
  if (stored.access_token || stored.refresh_token) {
    status.credential_source = "credentials_file";
    status.has_access_token = !platform::is_absent_or_blank(stored.access_token);
    status.has_refresh_token = !platform::is_absent_or_blank(stored.refresh_token);
    status.expires_at = stored.expires_at;
    status.scope = stored.scope;
    status.instance_id = stored.instance_id;
    const bool refreshable = status.has_refresh_token && !platform::is_absent_or_blank(stored.instance_id) &&
                             !platform::is_absent_or_blank(stored.auth_endpoint);
    if (!status.has_access_token) {
      status.access_token_expiry = "missing";
      status.ready = refreshable;
    } else if (!stored.expires_at) {
      status.access_token_expiry = "unknown";
      status.ready = true;
    } else if (auto expiry = platform::parse_rfc3339(*stored.expires_at); !expiry) {
      status.access_token_expiry = "invalid";
      status.ready = false;
    } else {
      const auto now = std::chrono::system_clock::now();
      status.access_token_expiry = *expiry > now ? "valid" : "expired";
      status.ready = *expiry > now + kReadyMargin || refreshable;
    }
    return status;
  }
  const auto access = platform::env::get("KELMOR_ACCESS_TOKEN");
  const auto refresh = platform::env::get("KELMOR_REFRESH_TOKEN");
  status.has_access_token = !platform::is_absent_or_blank(access);
  status.has_refresh_token = !platform::is_absent_or_blank(refresh);
  status.credential_source = status.has_access_token || status.has_refresh_token ? "environment" : "none";
  status.access_token_expiry = status.has_access_token ? "unknown" : "missing";
  status.ready = status.has_access_token;
  return status;
}

namespace {

// Builds the client, reporting into the run's tracker (a new one when it has
// none) and sending the run's User-Agent name. Endpoint and region faults are
// "[missing_resource_config] {}" (configuration missing); other faults
// "failed to build FEP client: {}".
BuildResult<domain::KelmorClient> make_kelmor_client(const agent::GlobalArgs& args, ClientInputs inputs) {
  auto client = domain::new_kelmor_client(std::move(inputs.auth), inputs.endpoint, inputs.region,
                                          client_settings(inputs.settings, args.run.user_agent_name));
  if (!client) {
    if (const CliError* carried = client.error().cli_error()) return Unexpected(*carried);
    const std::string text = client.error().to_string();
    if (text.find("KELMOR_ENDPOINT") != std::string::npos || text.find("KELMOR_REGION") != std::string::npos) {
      return Unexpected(CliError::config_missing("[missing_resource_config] " + text));
    }
    return Unexpected(CliError::unknown("failed to build FEP client: " + text));
  }
  if (inputs.signing_note) client = domain::with_signing_note(*client, std::move(*inputs.signing_note));
  if (!args.request_trace) return std::move(*client);
  return domain::with_request_tracker(*client, args.request_trace);
}

// The client and the contexts of a command once its mode is resolved.
BuildResult<domain::KelmorClient> client_of_mode(const agent::GlobalArgs& args, KelmorAuthMode mode) {
  BuildResult<ClientInputs> inputs = Unexpected(CliError::unknown("no authentication mode"));
  if (mode == KelmorAuthMode::Oauth) {
    inputs = oauth_inputs(args);
  } else {
    auto signing = load_signing_profile(args, mode);
    if (!signing) return Unexpected(signing.error());
    if (mode == KelmorAuthMode::Aksk) {
      inputs = aksk_inputs(signing->profile);
      if (inputs) inputs->signing_note = signing->signing_note;
    } else {
      inputs = unified_inputs(args, *signing);
    }
  }
  if (!inputs) return Unexpected(inputs.error());
  return make_kelmor_client(args, std::move(*inputs));
}

BuildResult<CommandContext> command_context_of_mode(const agent::GlobalArgs& args, const ResolvedAuthMode& mode) {
  if (mode.mode == KelmorAuthMode::Unified) {
    auto signing = load_signing_profile(args, mode.mode);
    if (!signing) return Unexpected(signing.error());
    auto client = make_kelmor_client(args, unified_inputs(args, *signing));
    if (!client) return Unexpected(client.error());
    return CommandContext{std::move(signing->profile), std::move(*client), mode};
  }
  auto profile = load_kelmor_profile(args, mode.mode);
  if (!profile) return Unexpected(profile.error());
  auto client = client_of_mode(args, mode.mode);
  if (!client) return Unexpected(client.error());
  return CommandContext{std::move(*profile), std::move(*client), mode};
}

BuildResult<TransferContext> transfer_context_of_mode(const agent::GlobalArgs& args, const ResolvedAuthMode& mode) {
  TransferContext context{mode, std::nullopt, std::nullopt};
  if (mode.mode != KelmorAuthMode::Unified) return context;
  auto signing = load_signing_profile(args, mode.mode);
  if (!signing) return Unexpected(signing.error());
  if (auto client = make_kelmor_client(args, unified_inputs(args, *signing))) {
    context.client = std::move(*client);
  }
  context.profile = std::move(signing->profile);
  return context;
}

}  // namespace

BuildResult<domain::KelmorClient> build_kelmor_client(const agent::GlobalArgs& args,
                                                      std::optional<KelmorAuthMode> requested) {
  if (auto refused = refuse_empty_profile(args); !refused) return Unexpected(refused.error());
  auto mode = resolve_profile_auth_mode(args, requested);
  if (!mode) return Unexpected(mode.error());
  return with_resolved_mode(client_of_mode(args, mode->mode), mode->mode);
}

BuildResult<CommandContext> build_command_context(const agent::GlobalArgs& args,
                                                  std::optional<KelmorAuthMode> requested) {
  if (auto refused = refuse_empty_profile(args); !refused) return Unexpected(refused.error());
  auto mode = resolve_profile_auth_mode(args, requested);
  if (!mode) return Unexpected(mode.error());
  return with_resolved_mode(command_context_of_mode(args, *mode), mode->mode);
}

BuildResult<TransferContext> build_transfer_context(const agent::GlobalArgs& args,
                                                    std::optional<KelmorAuthMode> requested) {
  if (auto refused = refuse_empty_profile(args); !refused) return Unexpected(refused.error());
  auto mode = resolve_profile_auth_mode(args, requested);
  if (!mode) return Unexpected(mode.error());
  return with_resolved_mode(transfer_context_of_mode(args, *mode), mode->mode);
}

}  // namespace zib::kelmor::handler
