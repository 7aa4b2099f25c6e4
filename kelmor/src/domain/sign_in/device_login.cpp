#include "kelmor/src/domain/sign_in/device_login.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

#include "infra/credentials/credential_store.hpp"
#include "infra/credentials/credentials_file.hpp"
#include "infra/secrets/private_files.hpp"
#include "kelmor/src/domain/token_manager/refresh_lock.hpp"
#include "kelmor/src/domain/token_manager/token_refresh.hpp"
#include "kelmor/src/domain/types/read_record.hpp"
#include "kelmor/src/domain/types/request_bodies.hpp"
#include "infra/client_core/normalized_url.hpp"
#include "platform/concurrency/shutdown_signal.hpp"
#include "platform/http/proxy.hpp"
#include "platform/text/scalars.hpp"
#include "platform/text/visible_controls.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::kelmor::domain {
namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr std::string_view kAuthorizationFailed = "OAuth authorization failed";
constexpr std::chrono::milliseconds kCancelPoll{50};

agent::CliError expired_error() {
  return agent::CliError::auth_failed("[expired_token] Device authorization expired; run auth login again");
}

agent::CliError cancelled_error() { return agent::CliError::auth_failed("OAuth login cancelled"); }

platform::Expected<void, agent::CliError> check_verification_uri(const std::string& text) {
  auto url = infra::parse_normalized_url(text);
  if (!url) return platform::Unexpected(invalid_oauth_response("verification URI must be an absolute URL"));
  bool scheme_ok = url->scheme == "https" || (url->scheme == "http" && platform::is_loopback_host(url->host));
  if (!scheme_ok || !url->username.empty() || !url->password.empty()) {
    return platform::Unexpected(invalid_oauth_response("verification URI must use HTTPS without userinfo"));
  }
  return {};
}

DevicePollOutcome outcome_of_error(OAuthErrorResponse answer) {
  const std::string& code = answer.error;
  if (code == "authorization_pending") return PollPending{};
  if (code == "slow_down") return PollSlowDown{std::move(answer)};
  if (code == "access_denied") return PollAccessDenied{std::move(answer)};
  if (code == "expired_token") return PollExpiredToken{std::move(answer)};
  if (code == "server_error" || code == "temporarily_unavailable") return PollTransient{std::move(answer)};
  return PollOtherError{std::move(answer)};
}

DevicePollOutcome send_poll(const OAuthEndpointClient& client, const std::string& device_code,
                            const std::string& client_id) {
  auto answer = post_oauth_form(client, "v1/oauth/token", write_form(DeviceTokenForm{device_code, client_id}));
  if (!answer) return PollRequestFailed{answer.error()};
  if (answer->status >= 200 && answer->status <= 299) {
    auto token = read_json_record<TokenResponse>(answer->body);
    if (!token) return PollRequestFailed{OAuthInvalidResponse{"response JSON does not match contract"}};
    return PollGranted{std::move(*token)};
  }
  return outcome_of_error(parse_oauth_error_response(answer->status, answer->headers, answer->body));
}

// Sleeps until `until`; true when Ctrl-C arrived first.
bool sleep_until_or_cancelled(SteadyClock::time_point until) {
  while (true) {
    auto now = SteadyClock::now();
    if (now >= until) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now) + std::chrono::milliseconds(1);
    if (platform::wait_for_shutdown(std::min(left, std::chrono::milliseconds(1000)))) return true;
  }
}

DevicePollOutcome poll_device_token(const OAuthEndpointClient& client, const std::string& device_code,
                                    const std::string& client_id, SteadyClock::time_point deadline) {
  struct Shared {
    std::mutex mutex;
    std::condition_variable done_cv;
    std::optional<DevicePollOutcome> outcome;
  };
  auto shared = std::make_shared<Shared>();
  // The request runs on its own thread so that the deadline and Ctrl-C can
  // end the wait; a request that loses the race is left to finish alone.
  std::thread([shared, client, device_code, client_id] {
    DevicePollOutcome outcome = send_poll(client, device_code, client_id);
    std::lock_guard lock(shared->mutex);
    shared->outcome = std::move(outcome);
    shared->done_cv.notify_all();
  }).detach();
  std::unique_lock lock(shared->mutex);
  while (!shared->outcome) {
    if (platform::shutdown_requested()) return PollCancelled{};
    auto now = SteadyClock::now();
    if (now >= deadline) return PollDeadlineReached{};
    auto step = std::min<SteadyClock::duration>(deadline - now, kCancelPoll);
    shared->done_cv.wait_for(lock, step);
  }
  return std::move(*shared->outcome);
}

// Checks a device authorization answer; the error is the validation error
// "invalid OAuth response: {}".
platform::Expected<void, agent::CliError> check_device_authorization(const DeviceAuthorizationResponse& answer) {
  const std::size_t user_code_length = platform::count_scalars(answer.user_code);
  bool user_code_control = platform::has_control_character(answer.user_code);
  // The printed address is held to the user code's rule as well: a control
  // character could rewrite what the terminal shows.
  bool uri_control = platform::has_control_character(answer.verification_uri) ||
                     platform::has_control_character(answer.verification_uri_complete);
  bool fields_ok = !platform::is_blank(answer.device_code) && !platform::is_blank(answer.user_code) &&
                   user_code_length <= 128 && !user_code_control && !platform::is_blank(answer.verification_uri) &&
                   !platform::is_blank(answer.verification_uri_complete) && !uri_control && answer.expires_in > 0 &&
                   answer.interval > 0;
  if (!fields_ok) {
    return platform::Unexpected(
        invalid_oauth_response("Device Authorization response contains an invalid required field"));
  }
  if (auto checked = check_verification_uri(answer.verification_uri); !checked) return checked;
  return check_verification_uri(answer.verification_uri_complete);
}

}  // namespace

CliResult<infra::StoredOAuthCredentials> device_authorization_login(const DeviceLoginRequest& request,
                                                                    const OAuthEndpointClient& client,
                                                                    std::ostream& prompt) {
  auto answer = post_oauth_form(client, "v1/oauth/device_authorization",
                                write_form(DeviceAuthorizationForm{request.client_id, request.instance_id,
                                                                   request.device_name}));
  if (!answer) return platform::Unexpected(oauth_failure_to_cli_error(answer.error(), kAuthorizationFailed));
  if (answer->status < 200 || answer->status > 299) {
    return platform::Unexpected(oauth_error_to_cli_error(
        parse_oauth_error_response(answer->status, answer->headers, answer->body), kAuthorizationFailed));
  }
  auto device = read_json_record<DeviceAuthorizationResponse>(answer->body);
  if (!device) return platform::Unexpected(invalid_oauth_response("response JSON does not match contract"));
  if (auto checked = check_device_authorization(*device); !checked) return platform::Unexpected(checked.error());

  prompt << "Open this URL to authorize jov-kelmor-cli:\n"
         << device->verification_uri_complete << "\n"
         << "Waiting for authorization\u2026\n";
  prompt.flush();

  if (auto installed = platform::install_shutdown_handlers(); !installed) {
    return platform::Unexpected(agent::CliError::io(installed.error()));
  }
  constexpr std::uint64_t kMaxSeconds = 100ULL * 365 * 24 * 3600;  // beyond any device code's life
  if (device->expires_in > kMaxSeconds) {
    return platform::Unexpected(invalid_oauth_response("Device Grant lifetime is too large"));
  }
  const auto deadline = SteadyClock::now() + std::chrono::seconds(device->expires_in);
  std::chrono::seconds interval(std::min<std::uint64_t>(device->interval, kMaxSeconds));

  std::optional<TokenResponse> granted;
  while (!granted) {
    auto wake = SteadyClock::now() + interval;
    if (wake > deadline) wake = deadline;
    if (sleep_until_or_cancelled(wake)) return platform::Unexpected(cancelled_error());
    if (SteadyClock::now() >= deadline) return platform::Unexpected(expired_error());
    DevicePollOutcome outcome = poll_device_token(client, device->device_code, request.client_id, deadline);
    if (auto* done = std::get_if<PollGranted>(&outcome)) {
      granted = std::move(done->token);
    } else if (std::holds_alternative<PollPending>(outcome)) {
      continue;
    } else if (auto* slow = std::get_if<PollSlowDown>(&outcome)) {
      auto raised = interval + std::chrono::seconds(5);
      if (slow->answer.interval) {
        raised = std::max(raised, std::chrono::seconds(std::min<std::uint64_t>(*slow->answer.interval, kMaxSeconds)));
      }
      interval = raised;
    } else if (auto* transient = std::get_if<PollTransient>(&outcome)) {
      auto hint = transient->answer.retry_after ? transient->answer.retry_after : transient->answer.interval;
      if (hint) interval = std::max(interval, std::chrono::seconds(std::min<std::uint64_t>(*hint, kMaxSeconds)));
    } else if (auto* denied = std::get_if<PollAccessDenied>(&outcome)) {
      return platform::Unexpected(oauth_error_to_cli_error(denied->answer, kAuthorizationFailed));
    } else if (auto* expired = std::get_if<PollExpiredToken>(&outcome)) {
      return platform::Unexpected(oauth_error_to_cli_error(expired->answer, kAuthorizationFailed));
    } else if (auto* other = std::get_if<PollOtherError>(&outcome)) {
      return platform::Unexpected(oauth_error_to_cli_error(other->answer, kAuthorizationFailed));
    } else if (auto* failed = std::get_if<PollRequestFailed>(&outcome)) {
      const auto* transport = std::get_if<OAuthTransportFailure>(&failed->failure);
      bool passing = transport && (transport->error.kind == platform::HttpErrorKind::Timeout ||
                                   transport->error.kind == platform::HttpErrorKind::Connect);
      if (!passing) return platform::Unexpected(oauth_failure_to_cli_error(failed->failure, kAuthorizationFailed));
    } else if (std::holds_alternative<PollDeadlineReached>(outcome)) {
      return platform::Unexpected(expired_error());
    } else {
      return platform::Unexpected(cancelled_error());
    }
  }

  auto record = credentials_from_token_response(*granted, request.instance_id, std::nullopt,
                                                client.base_url.to_string(),
                                                "Token response instance_id does not match the authorization request");
  if (!record) return platform::Unexpected(record.error());
  // Written under the refresh lock, so that a refresh in flight cannot
  // overwrite the new tokens with an answer for the old ones.
  if (auto made = infra::ensure_private_directory(infra::parent_directory_or_current(request.credentials_path));
      !made) {
    return platform::Unexpected(agent::CliError::io(made.error()));
  }
  auto lock = acquire_refresh_lock(request.credentials_path, request.profile);
  if (!lock) return platform::Unexpected(lock.error());
  auto file = infra::read_credentials_file(request.credentials_path);
  if (!file) return platform::Unexpected(file.error());
  if (auto stored = infra::store_kelmor_credentials(*file, request.profile, *record); !stored) {
    return platform::Unexpected(stored.error());
  }
  if (auto saved = infra::save_credentials_file(*file, request.credentials_path); !saved) {
    return platform::Unexpected(saved.error());
  }
  return std::move(*record);
}

}  // namespace zib::kelmor::domain
