#include "kelmor/src/domain/client/oauth_binding.hpp"

#include "platform/text/whitespace.hpp"

namespace zib::kelmor::domain {

platform::Expected<OAuthBoundInstance, KelmorClientError> oauth_bound_instance(const KelmorClient& client) {
  const TokenManager* manager = client.token_manager();
  if (!manager) return OAuthBoundInstance(NotOAuth{});
  if (!manager->stored) {
    if (!manager->environment_token) {
      return platform::Unexpected(KelmorClientError::auth(login_required_error("environment Access Token is missing")));
    }
    return OAuthBoundInstance(NoBoundInstance{});
  }
  auto stored = load_stored_oauth_credentials(manager->credentials_path, manager->profile);
  if (!stored) return platform::Unexpected(KelmorClientError::auth(stored.error()));
  if (stored->instance_id && !platform::trim_unicode_whitespace(*stored->instance_id).empty()) {
    return OAuthBoundInstance(BoundInstance{*stored->instance_id});
  }
  return OAuthBoundInstance(NoBoundInstance{});
}

KelmorClientError oauth_user_id_required_error() {
  return KelmorClientError::auth(agent::CliError::validation(
      "[oauth_user_id_required] OAuth Space creation requires --owner-id or jov-kelmor auth login --instance "
      "<instance_id> to load the selected user's ID"));
}

}  // namespace zib::kelmor::domain
