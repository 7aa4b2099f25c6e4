#include "kelmor/src/domain/operations/space_owner.hpp"

#include "kelmor/src/domain/client/oauth_binding.hpp"
#include "kelmor/src/domain/client/response_status.hpp"
#include "kelmor/src/domain/token_manager/token_refresh.hpp"

namespace zib::kelmor::domain {
namespace {

// The stored token usable with or without the 60 s margin, refreshed under
// the lock when it is not; with the user id stored beside it.
CliResult<UsableToken> owner_token(const TokenManager& manager, bool with_margin) {
  if (!manager.stored) {
    if (!manager.environment_token) {
      return platform::Unexpected(login_required_error("environment Access Token is missing"));
    }
    return UsableToken{*manager.environment_token, std::nullopt};
  }
  auto stored = load_stored_oauth_credentials(manager.credentials_path, manager.profile);
  if (!stored) return platform::Unexpected(stored.error());
  auto usable = usable_access_token_or_expired(*stored, with_margin);
  if (!usable) return platform::Unexpected(usable.error());
  if (*usable) return std::move(**usable);
  if (auto refreshed = refresh_if_needed(manager, std::nullopt); !refreshed) {
    return platform::Unexpected(refreshed.error());
  }
  auto reloaded = load_stored_oauth_credentials(manager.credentials_path, manager.profile);
  if (!reloaded) return platform::Unexpected(reloaded.error());
  auto after = usable_access_token_or_expired(*reloaded, false);
  if (!after) return platform::Unexpected(after.error());
  if (!*after) {
    return platform::Unexpected(login_required_error("OAuth credentials do not contain a usable Access Token after refresh"));
  }
  return std::move(**after);
}

// One run of the loop with the owner defaults taken from the token of the
// moment; the attempts of the run send that token.
RetryOutcome run_with_owner(const KelmorClient& client, const TokenManager& manager, const CreateSpaceInput& input,
                            bool with_margin, JsonResponseStep<CreateSpaceOutput>& step) {
  if (auto guard = check_stored_credentials_instance(manager, input.instance_id); !guard) {
    return KelmorClientError::auth(guard.error());
  }
  auto owner = owner_token(manager, with_margin);
  if (!owner) return KelmorClientError::auth(owner.error());
  if (!owner->user_id) return oauth_user_id_required_error();
  CreateSpaceInput body = input;
  body.owner_type = "user";
  body.owner_id = *owner->user_id;
  const KelmorRequest request = json_request(
      JsonCall{"POST", "/v1/instances/" + input.instance_id + "/spaces", std::nullopt, write_json_body(body), {}});
  const std::string token = owner->access_token;
  const AccessTokenProvider same_token = [token](const TokenManager&) -> CliResult<std::string> { return token; };
  return send_with_retry(client, request, step, RetryVariant::Decoding, same_token);
}

}  // namespace

OperationResult<CreateSpaceOutput> create_space_with_oauth_owner(const KelmorClient& client,
                                                                 const CreateSpaceInput& input) {
  const TokenManager* manager = client.token_manager();
  if (!manager) {
    return platform::Unexpected(KelmorClientError::client("OAuth Space owner defaults require OAuth authentication"));
  }
  JsonResponseStep<CreateSpaceOutput> step;
  RetryOutcome first = run_with_owner(client, *manager, input, true, step);
  if (auto* failed = std::get_if<KelmorClientError>(&first)) return platform::Unexpected(std::move(*failed));
  if (std::holds_alternative<Decoded>(first)) return step.take_result();
  const AuthorizedResponse& refused = std::get<Unauthorized>(first).response;
  if (!refused.sent_access_token) {
    return platform::Unexpected(KelmorClientError::invalid_response("OAuth request did not record its Access Token"));
  }
  if (auto refreshed = force_refresh(*manager, refused.sent_access_token); !refreshed) {
    return platform::Unexpected(KelmorClientError::auth(refreshed.error()));
  }
  RetryOutcome again = run_with_owner(client, *manager, input, false, step);
  if (auto* failed = std::get_if<KelmorClientError>(&again)) return platform::Unexpected(std::move(*failed));
  if (auto* still = std::get_if<Unauthorized>(&again)) {
    return platform::Unexpected(
        unauthorized_after_refresh_error(client, still->response.headers, still->response.sensitive_values));
  }
  return step.take_result();
}

}  // namespace zib::kelmor::domain
