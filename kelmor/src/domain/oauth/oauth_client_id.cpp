/*
 * Chooses the OAuth client id and reports where it came from. Both public functions go through
 * configured_client_id, which returns an empty string for an unset variable and for a blank one,
 * so the id and its reported source follow the same rule.
 */
#include "kelmor/src/domain/oauth/oauth_client_id.hpp"

#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::kelmor::domain {
namespace {

std::string configured_client_id() {
  auto value = platform::env::get("KELMOR_OAUTH_CLIENT_ID");
  if (!value) return {};
  return std::string(platform::trim_unicode_whitespace(*value));
}

}  // namespace

std::string resolve_oauth_client_id() {
  std::string configured = configured_client_id();
  return configured.empty() ? std::string(kBuiltInOAuthClientId) : configured;
}

std::pair<std::string, bool> oauth_client_id_source() {
  std::string configured = configured_client_id();
  if (configured.empty()) return {"built_in", false};
  return {"environment", configured == kPlaceholderOAuthClientId};
}

}  // namespace zib::kelmor::domain
