/*
 * Turns the status, headers and body of an answer into a service error or into response
 * information, and masks secrets in the error texts on the way. parse_fep_error_response does most
 * of the work: it masks the header fields first, then fits the error from the body, the redirect
 * text and the request id together. The last two functions report how an attempt ended to the
 * request tracker held in client.state().
 */
#include "kelmor/src/domain/client/response_status.hpp"

#include "agent/request_id.hpp"
#include "kelmor/src/domain/client/response_headers.hpp"
#include "kelmor/src/domain/types/read_record.hpp"
#include "platform/http/redaction.hpp"
#include "platform/http/redirect_refusal.hpp"
#include "platform/text/whitespace.hpp"

namespace zib::kelmor::domain {
namespace {

constexpr std::string_view kMask = "***";

void replace_all(std::string& text, const std::string& needle) { text = platform::mask_values(text, {needle}, kMask); }

// The fields whose values are visible text, one per name (the value of the
// last such field) in name order, each value as `shown` gives it.
template <typename Shown>
platform::HttpHeaders visible_fields(const platform::HttpHeaders& headers, Shown shown) {
  platform::HttpHeaders visible;
  for (const auto& [name, value] : platform::sorted_by_name(headers)) {
    // Visibility is judged on the raw value, before `shown` changes it.
    if (is_visible_text(value)) visible.set(name, shown(value));
  }
  return visible;
}

// The service's message says what it found missing (a file, a space, an
// instance): the target is added to it as what was asked for. The fixed
// text of an answer without a readable body says nothing: after it, the
// target is what was not found.
std::string naming_missing_target(std::string message, std::string_view target, bool unread) {
  if (unread) return message + "; " + std::string(target) + " not found";
  if (message.empty()) return std::string(target) + " not found";
  return message + " (" + std::string(target) + ")";
}

}  // namespace

std::string mask_sensitive_text(const KelmorClient& client, std::string_view text,
                                const std::vector<std::string>& sensitive_values) {
  std::string out = platform::mask_values(text, sensitive_values, kMask);
  if (const TokenManager* manager = client.token_manager()) {
    // At most one token of the client is masked: the stored one, loaded again at each call, or
    // else the one from the environment.
    if (manager->stored) {
      auto stored = load_stored_oauth_credentials(manager->credentials_path, manager->profile);
      // A token made of blanks is skipped, since masking it would replace ordinary spaces in the
      // text.
      if (stored && stored->access_token && !platform::is_blank(*stored->access_token)) {
        replace_all(out, *stored->access_token);
      }
    } else if (manager->environment_token) {
      replace_all(out, *manager->environment_token);
    }
  }
  return out;
}

std::optional<KelmorClientError> parse_fep_error_response(const KelmorClient& client, std::uint16_t status,
                                                          const platform::HttpHeaders& headers, std::string_view body,
                                                          const std::vector<std::string>& sensitive_values,
                                                          std::string_view target) {
  // An empty result tells the caller to go on and read the body as a success.
  if (status < 300) return std::nullopt;
  std::optional<std::string> header_id;
  if (auto id = request_id_from_headers(headers)) header_id = mask_sensitive_text(client, *id, sensitive_values);
  platform::HttpHeaders visible = visible_fields(
      headers, [&](const std::string& value) { return mask_sensitive_text(client, value, sensitive_values); });
  std::optional<FepError> record;
  // The body is tried as an envelope first and as a bare error only when that gives no `error`.
  // When neither can be read, `record` stays empty and the fixed text below is used.
  if (auto envelope = read_json_record<ErrorEnvelope>(body); envelope && envelope->error) {
    record = std::move(envelope->error);
  } else if (auto bare = read_json_record<FepError>(body)) {
    record = std::move(*bare);
  }
  FepError error;
  // Built from the masked fields, so what it quotes from them is already masked.
  const std::optional<std::string> redirect = platform::refused_redirect_text(status, visible);
  if (record) {
    error.code = mask_sensitive_text(client, record->code, sensitive_values);
    error.message = mask_sensitive_text(client, record->message, sensitive_values);
    if (record->request_id) {
      // Masking runs before the sanitizer so that it searches the id as the service sent it.
      error.request_id = agent::sanitize_request_id(mask_sensitive_text(client, *record->request_id, sensitive_values));
    }
    // The id from the headers wins; the one in the body stands only when the headers give none.
    if (header_id) error.request_id = header_id;
    if (redirect) error.message = error.message.empty() ? *redirect : *redirect + "; " + error.message;
  } else {
    error.code = std::to_string(status);
    error.message = redirect ? *redirect : "unrecognized Kelmor error response";
    error.request_id = header_id;
  }
  // Runs after the message is complete, since the target is added to its end, and before `error`
  // is moved into the failure.
  if (status == 404 && !target.empty()) error.message = naming_missing_target(std::move(error.message), target, !record);
  error.headers = std::move(visible);
  error.status_code = status;
  KelmorClientError failure = KelmorClientError::fep(std::move(error));
  // The note on signing sources is added only for 401 and 403, and only when the client state
  // holds one.
  if ((status == 401 || status == 403) && client.state().signing_note) {
    failure.note_signing_sources(*client.state().signing_note);
  }
  return failure;
}

platform::HttpHeaders mask_answer_headers(const platform::HttpHeaders& headers,
                                          const std::vector<std::string>& sensitive_values) {
  platform::HttpHeaders masked;
  // `add` keeps fields that share a name, where `set` would leave just the last.
  for (const auto& [name, value] : headers.entries()) masked.add(name, platform::mask_values(value, sensitive_values, kMask));
  return platform::with_lower_case_names(masked);
}

// Masks nothing itself: a value that must not show has to be masked in `headers` beforehand. An
// answer without a usable request id gets an empty one.
KelmorResponseMeta read_response_information(std::uint16_t status, const platform::HttpHeaders& headers) {
  KelmorResponseMeta meta;
  meta.request_id = request_id_from_headers(headers).value_or(std::string());
  meta.headers = visible_fields(headers, [](const std::string& value) { return value; });
  meta.status_code = status;
  return meta;
}

KelmorClientError unauthorized_after_refresh_error(const KelmorClient& client, const platform::HttpHeaders& headers,
                                                   const std::vector<std::string>& sensitive_values) {
  std::string suffix;
  if (auto id = request_id_from_headers(headers)) {
    // With id "ab12" the text reads "after one refresh (RequestId: ab12); run ..."; without an id
    // the semicolon follows "refresh" directly.
    suffix = " (RequestId: " + mask_sensitive_text(client, *id, sensitive_values) + ")";
  }
  return KelmorClientError::auth(agent::CliError::auth_failed(
      "HTTP 401 [login_required] Access Token remained unauthorized after one refresh" + suffix +
      "; run jov-kelmor auth login"));
}

KelmorClientError record_transport_failure(const KelmorClient& client, platform::HttpError error) {
  client.state().request_tracker->record_no_response();
  return KelmorClientError::http(std::move(error));
}

// An answer without an id is recorded too, as nullopt. The flag is true for 200 to 299 only, so a
// 304 counts as not successful. The view passed on borrows from `id`, which therefore has to
// outlive the call.
void record_response_request_id(const KelmorClient& client, std::uint16_t status,
                                const platform::HttpHeaders& headers) {
  auto id = request_id_from_headers(headers);
  client.state().request_tracker->record_request_id(
      id ? std::optional<std::string_view>(*id) : std::nullopt, status >= 200 && status <= 299);
}

}  // namespace zib::kelmor::domain
