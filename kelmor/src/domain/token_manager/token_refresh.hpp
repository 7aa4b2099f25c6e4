#pragma once

// Keeping the stored OAuth tokens of a drive profile alive: whether a stored
// Access Token may still be sent, and the refresh-token grant under the
// refresh lock, writing the rotated tokens back.

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "infra/credentials/credential_records.hpp"
#include "kelmor/src/domain/oauth/oauth_endpoint_client.hpp"
#include "kelmor/src/domain/token_manager/credential_sources.hpp"
#include "kelmor/src/domain/types/oauth_records.hpp"

namespace zib::kelmor::domain {

inline constexpr std::chrono::seconds kAccessTokenMargin{60};

// The stored token when it is not blank and, with an expiry, expires after
// now (plus the margin when asked for).
CliResult<std::optional<std::string>> usable_access_token(const infra::StoredOAuthCredentials& stored,
                                                          bool with_margin);

struct UsableToken {
  std::string access_token;
  std::optional<std::string> user_id;  // the stored user id, trimmed, when not blank
};

// usable_access_token with the stored user id beside the token.
CliResult<std::optional<UsableToken>> usable_access_token_or_expired(const infra::StoredOAuthCredentials& stored,
                                                                     bool with_margin);

// The token to send; refreshes under the lock when the stored one is not
// usable (or is the rejected one).
CliResult<std::string> refresh_if_needed(const TokenManager& manager,
                                         const std::optional<std::string>& rejected_token);
CliResult<std::string> force_refresh(const TokenManager& manager, const std::optional<std::string>& rejected_token);

// The Access Token of one attempt: the environment token, or a stored token
// that is usable with the margin, refreshed when needed.
CliResult<std::string> access_token_for_attempt(const TokenManager& manager);

// The error for an OAuth answer that breaks its contract: "invalid OAuth
// response: " and the reason.
agent::CliError invalid_oauth_response(std::string_view reason);

// Checks a token answer and builds the record to store.
CliResult<infra::StoredOAuthCredentials> credentials_from_token_response(const TokenResponse& answer,
                                                                         const std::string& instance_id,
                                                                         const std::optional<std::string>& user_id,
                                                                         const std::string& auth_endpoint,
                                                                         std::string_view instance_mismatch_text);

// RFC 3339 UTC text of now + seconds; refuses lifetimes beyond the clock.
CliResult<std::string> expires_at_from_expires_in(std::uint64_t seconds);

}  // namespace zib::kelmor::domain
