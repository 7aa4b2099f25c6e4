#pragma once

// The OAuth 2.0 device authorization sign-in of the drive: the device code
// request, the prompt, the token polling with its interval, deadline and
// Ctrl-C, the checks on the answers, and the writing of the tokens.

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "infra/credentials/credential_records.hpp"
#include "kelmor/src/domain/oauth/oauth_endpoint_client.hpp"
#include "kelmor/src/domain/token_manager/credential_sources.hpp"
#include "kelmor/src/domain/types/oauth_records.hpp"

namespace zib::kelmor::domain {

struct DeviceLoginRequest {
  std::string client_id;
  std::string instance_id;  // as given, untrimmed
  std::string device_name;
  std::filesystem::path credentials_path;
  std::string profile;
};

// The result of one token poll.
struct PollGranted { TokenResponse token; };
struct PollPending {};
struct PollSlowDown { OAuthErrorResponse answer; };
struct PollAccessDenied { OAuthErrorResponse answer; };
struct PollExpiredToken { OAuthErrorResponse answer; };
struct PollTransient { OAuthErrorResponse answer; };
struct PollOtherError { OAuthErrorResponse answer; };
struct PollRequestFailed { OAuthFailure failure; };
struct PollDeadlineReached {};
struct PollCancelled {};
using DevicePollOutcome = std::variant<PollGranted, PollPending, PollSlowDown, PollAccessDenied, PollExpiredToken,
                                       PollTransient, PollOtherError, PollRequestFailed, PollDeadlineReached,
                                       PollCancelled>;

// Runs the whole sign-in, printing the prompt on `prompt`, and writes the
// credentials under the refresh lock. Gives the record as written.
CliResult<infra::StoredOAuthCredentials> device_authorization_login(const DeviceLoginRequest& request,
                                                                    const OAuthEndpointClient& client,
                                                                    std::ostream& prompt);

}  // namespace zib::kelmor::domain
