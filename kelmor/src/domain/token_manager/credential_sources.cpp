#include "kelmor/src/domain/token_manager/credential_sources.hpp"

#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "infra/client_core/normalized_url.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/ascii_case.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::domain {

agent::CliError login_required_error(std::string_view message) {
  return agent::CliError::auth_failed("[login_required] " + std::string(message) + "; run jov-kelmor auth login");
}

std::optional<std::string> non_blank_text(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view trimmed = platform::trim_unicode_whitespace(*text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

CliResult<infra::StoredOAuthCredentials> load_stored_oauth_credentials(const std::filesystem::path& credentials_path,
                                                                       const std::string& profile) {
  auto file = infra::read_credentials_file(credentials_path);
  if (!file) return platform::Unexpected(file.error());
  return infra::read_credentials_profile(*file, profile, credentials_path);
}

CliResult<TokenManager> resolve_oauth_credential_source(const std::filesystem::path& credentials_path,
                                                        const std::string& profile,
                                                        const KelmorHttpSettings& settings) {
  if (platform::is_blank(profile)) {
    return platform::Unexpected(agent::CliError::validation("Invalid profile name: profile must not be empty"));
  }
  std::optional<std::string> env_token = platform::env::get("KELMOR_ACCESS_TOKEN");
  if (env_token && !platform::is_valid_utf8(*env_token)) env_token.reset();
  auto stored = load_stored_oauth_credentials(credentials_path, profile);
  if (!stored) return platform::Unexpected(stored.error());
  TokenManager manager{settings, credentials_path, profile, false, std::nullopt};
  if (stored->access_token || stored->refresh_token) {
    manager.stored = true;
  } else if (non_blank_text(env_token)) {
    manager.environment_token = env_token;
  }
  return manager;
}

platform::Expected<void, agent::CliError> check_oauth_endpoint_origins(const TokenManager& manager,
                                                                       std::string_view resource_endpoint) {
  if (!manager.stored) return {};
  auto stored = load_stored_oauth_credentials(manager.credentials_path, manager.profile);
  if (!stored) return platform::Unexpected(stored.error());
  if (!stored->auth_endpoint) return {};
  auto auth = infra::parse_normalized_url(*stored->auth_endpoint);
  if (!auth) return platform::Unexpected(agent::CliError::validation("stored OAuth auth_endpoint is invalid"));
  auto resource = infra::parse_normalized_url(resource_endpoint);
  if (!resource) return platform::Unexpected(agent::CliError::validation("Kelmor resource endpoint is invalid"));
  if (infra::same_origin(*auth, *resource)) {
    return platform::Unexpected(
        agent::CliError::validation("Kelmor auth endpoint and resource endpoint must use different origins"));
  }
  return {};
}

std::optional<std::string> instance_id_of_request(std::string_view path,
                                                  const std::vector<std::pair<std::string, std::string>>& query) {
  constexpr std::string_view kPrefix = "/v1/instances/";
  if (path.size() > 13 && path.rfind(kPrefix, 0) == 0) {
    std::string_view rest = path.substr(kPrefix.size());
    std::string_view id = rest.substr(0, rest.find('/'));
    if (!id.empty()) return std::string(id);
  }
  for (const auto& [name, value] : query) {
    if (platform::ascii_iequals(name, "instanceid")) return value;
  }
  return std::nullopt;
}

platform::Expected<void, agent::CliError> check_stored_credentials_instance(const TokenManager& manager,
                                                                            std::string_view instance_id) {
  if (!manager.stored) return {};
  auto stored = load_stored_oauth_credentials(manager.credentials_path, manager.profile);
  if (!stored) return platform::Unexpected(stored.error());
  if (!stored->instance_id || *stored->instance_id == instance_id) return {};
  return platform::Unexpected(login_required_error("OAuth credentials belong to a different Kelmor Instance"));
}

}  // namespace zib::kelmor::domain
