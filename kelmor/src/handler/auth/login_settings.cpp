#include "kelmor/src/handler/auth/login_settings.hpp"

#include <charconv>
#include <initializer_list>

#include "infra/config/config_locations.hpp"
#include "kelmor/src/domain/http/endpoint.hpp"
#include "kelmor/src/domain/oauth/oauth_client_id.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/scalars.hpp"
#include "platform/text/visible_controls.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::handler {
namespace {

std::optional<std::string> env_text(std::string_view name) {
  auto value = platform::env::get(name);
  if (value && !platform::is_valid_utf8(*value)) return std::nullopt;
  return value;
}

std::optional<std::string> first_non_blank(std::initializer_list<std::optional<std::string>> candidates) {
  for (const auto& candidate : candidates) {
    if (domain::non_blank_text(candidate).has_value()) return candidate;
  }
  return std::nullopt;
}

template <typename T>
std::optional<T> env_number(std::string_view name) {
  auto text = env_text(name);
  if (!text) return std::nullopt;
  std::string_view trimmed = platform::trim_unicode_whitespace(*text);
  T value{};
  auto [ptr, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
  if (trimmed.empty() || ec != std::errc() || ptr != trimmed.data() + trimmed.size()) return std::nullopt;
  return value;
}

bool valid_device_name(const std::string& name) {
  const std::size_t count = platform::count_scalars(name);
  return !platform::has_control_character(name) && count >= 1 && count <= 64;
}

}  // namespace

infra::ConfigPathOptions config_path_options(const agent::GlobalArgs& args) {
  return infra::ConfigPathOptions{args.config_path, args.credentials_path};
}

AuthResult<std::optional<infra::KelmorOverride>> load_drive_section(const agent::GlobalArgs& args) {
  auto path = infra::resolve_config_file(config_path_options(args));
  if (!path) return platform::Unexpected(path.error());
  auto config = infra::load_config_file(*path);
  if (!config) return platform::Unexpected(config.error());
  auto found = config->profiles.find(args.profile);
  if (found == config->profiles.end()) {
    if (config->profiles.empty() && args.profile == "default") return std::optional<infra::KelmorOverride>();
    return platform::Unexpected(agent::CliError::config_missing("Profile '" + args.profile + "' not found in " +
                                                                path->string()));
  }
  return found->second.kelmor;
}

domain::KelmorHttpSettings resolve_http_settings(const std::optional<infra::KelmorOverride>& section) {
  domain::KelmorHttpSettings settings;
  if (section) {
    settings.max_retry_count = section->max_retry_count;
    settings.request_timeout = section->request_timeout;
    settings.connect_timeout = section->connect_timeout;
    settings.max_connections = section->max_connections;
  }
  if (!settings.max_retry_count) settings.max_retry_count = env_number<std::uint32_t>("KELMOR_MAX_RETRY_COUNT");
  if (!settings.request_timeout) settings.request_timeout = env_number<std::uint64_t>("KELMOR_REQUEST_TIMEOUT");
  if (!settings.connect_timeout) settings.connect_timeout = env_number<std::uint64_t>("KELMOR_CONNECT_TIMEOUT");
  if (!settings.max_connections) settings.max_connections = env_number<std::uint64_t>("KELMOR_MAX_CONNECTIONS");
  return settings;
}

AuthResult<LoginSettings> resolve_login_settings(const agent::GlobalArgs& args, const cli::LoginArgs& login) {
  auto section = load_drive_section(args);
  if (!section) return platform::Unexpected(section.error());
  const auto& drive = *section;
  auto from_section = [&](std::optional<std::string> infra::KelmorOverride::*member) {
    return drive ? (*drive).*member : std::optional<std::string>();
  };
  LoginSettings settings;
  auto instance = first_non_blank({login.instance, from_section(&infra::KelmorOverride::default_instance),
                                   env_text("KELMOR_DEFAULT_INSTANCE")});
  if (!instance) {
    return platform::Unexpected(agent::CliError::config_missing(
        "[oauth_instance_required] Kelmor OAuth instance is required; use --instance, profile default_instance, or "
        "KELMOR_DEFAULT_INSTANCE"));
  }
  auto auth_endpoint = first_non_blank({login.auth_endpoint, from_section(&infra::KelmorOverride::auth_endpoint),
                                        env_text("KELMOR_AUTH_ENDPOINT")});
  if (!auth_endpoint) {
    return platform::Unexpected(agent::CliError::config_missing(
        "[oauth_auth_endpoint_required] Kelmor OAuth auth endpoint is required; use --auth-endpoint, "
        "[profile.kelmor].auth_endpoint, or KELMOR_AUTH_ENDPOINT"));
  }
  auto device = first_non_blank({login.device_name, env_text("KELMOR_DEVICE_NAME"), env_text("HOSTNAME"),
                                 env_text("COMPUTERNAME")});
  settings.device_name = device.value_or("jov-kelmor-cli");
  if (!valid_device_name(settings.device_name)) {
    return platform::Unexpected(agent::CliError::validation(
        "OAuth device name must contain 1 to 64 characters and no control characters"));
  }
  settings.instance_id = *instance;
  settings.auth_endpoint = *auth_endpoint;
  settings.resource_endpoint =
      first_non_blank({args.endpoint, from_section(&infra::KelmorOverride::endpoint), env_text("KELMOR_ENDPOINT")});
  settings.http_settings = resolve_http_settings(drive);
  settings.http_settings.user_agent_name = args.run.user_agent_name;
  settings.client_id = domain::resolve_oauth_client_id();
  return settings;
}

platform::Expected<void, agent::CliError> check_resource_endpoint_origin(
    const infra::NormalizedUrl& auth_endpoint, const std::optional<std::string>& resource_endpoint) {
  if (!resource_endpoint) return {};
  auto resource = infra::parse_normalized_url(domain::normalize_endpoint_text(*resource_endpoint));
  if (!resource) {
    return platform::Unexpected(agent::CliError::validation("Kelmor resource endpoint must be an absolute URL"));
  }
  if (infra::same_origin(auth_endpoint, *resource)) {
    return platform::Unexpected(
        agent::CliError::validation("Kelmor auth endpoint and resource endpoint must use different origins"));
  }
  return {};
}

OAuthTokenPair oauth_tokens_from_store_or_env(const infra::StoredOAuthCredentials& stored) {
  if (stored.access_token || stored.refresh_token) return {stored.access_token, stored.refresh_token};
  return {env_text("KELMOR_ACCESS_TOKEN"), env_text("KELMOR_REFRESH_TOKEN")};
}

AuthResult<bool> resolve_auth_endpoint(const agent::GlobalArgs& args) {
  auto section = load_drive_section(args);
  if (!section) return platform::Unexpected(section.error());
  if (*section && domain::non_blank_text((*section)->auth_endpoint).has_value()) return true;
  return domain::non_blank_text(env_text("KELMOR_AUTH_ENDPOINT")).has_value();
}

}  // namespace zib::kelmor::handler
