#include "horvanteel_auth/imds.hpp"

#include <utility>

#include "horvanteel_auth/exchange.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/percent_encoding.hpp"

namespace horvanteel::auth {

namespace {

using zib::platform::Expected;
using zib::platform::Unexpected;

constexpr int kAttempts = 4;

struct ImdsCredentialResponse {
  std::string access_key_id;
  std::string secret_access_key;
  std::string session_token;
  std::string expired_time;
};

bool metadata_disabled() {
  const auto value = zib::platform::env::get("HORVANTEEL_ECS_METADATA_DISABLED");
  if (!value || value->size() != 4) return false;
  std::string lower = *value;
  for (char& c : lower) c = static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  return lower == "true";
}

std::string base_address(const SignInSettings& settings) {
  std::string base = "http://" + settings.imds_address;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

Expected<std::string, HttpFailure> token_attempt(const zib::platform::HttpClient& client, const std::string& base) {
  zib::platform::HttpRequest request;
  request.method = "PUT";
  request.url = base + "/latest/api/token";
  request.headers = {{"X-marn-ecs-metadata-token-ttl-seconds", "21600"}};
  auto response = send_request(client, request);
  if (!response) return Unexpected(std::move(response).error());
  if (response->status != 200) {
    HttpFailure failure;
    failure.status = static_cast<std::uint16_t>(response->status);
    failure.message = body_text(response->body);
    return Unexpected(std::move(failure));
  }
  return std::move(response->body);
}

Expected<ImdsCredentialResponse, HttpFailure> credentials_attempt(const zib::platform::HttpClient& client,
                                                                  const zib::platform::HttpRequest& request) {
  const auto error_of = [](const zib::platform::HttpResponse& response) {
    HttpFailure failure;
    failure.status = static_cast<std::uint16_t>(response.status);
    failure.message = body_text(response.body);
    failure.request_id = log_id_of(response.headers);
    return failure;
  };
  ImdsCredentialResponse answer;
  auto exchanged = exchange_json(client, request, error_of, [&](const JsonNode& root) {
    return read_record(root, "ImdsCredentialResponse",
                       {
                           {"AccessKeyId", read_text_into(answer.access_key_id)},
                           {"SecretAccessKey", read_text_into(answer.secret_access_key)},
                           {"SessionToken", read_text_into(answer.session_token)},
                           {"ExpiredTime", read_text_into(answer.expired_time)},
                       });
  });
  if (!exchanged) return Unexpected(std::move(exchanged).error());
  return answer;
}

}  // namespace

Expected<CloudCredentials, CredentialError> fetch_ecs_role(EcsRoleSource& source, const SignInSettings& settings) {
  CredentialSlot& slot = source.slot;
  if (slot_fresh(slot, settings.now(), std::chrono::seconds(300))) return *slot.credentials;
  if (metadata_disabled()) {
    return Unexpected(credential_error(
        "EcsRoleDisabled", "IMDS credential retrieval is disabled via HORVANTEEL_ECS_METADATA_DISABLED=true"));
  }
  const auto client = make_client(settings.limit(std::chrono::seconds(2)));
  const std::string base = base_address(settings);
  const auto every_failure = [](const HttpFailure&) { return true; };
  const auto one_second = [](int) { return std::chrono::milliseconds(1000); };

  auto token = run_attempts<std::string>(
      kAttempts, [&] { return token_attempt(client, base); }, every_failure, one_second, settings);
  if (!token) {
    return Unexpected(
        credential_error_with_source("EcsRoleTokenFailed", "failed to get IMDSv2 token", std::move(token).error()));
  }
  const std::string session_token = trim(*token);
  if (session_token.empty()) {
    return Unexpected(credential_error("EcsRoleTokenEmpty", "IMDSv2 token endpoint returned empty response"));
  }

  zib::platform::HttpRequest request;
  request.method = "GET";
  request.url = base + "/marnstack/latest/iam/security_credentials/" +
                zib::platform::percent_encode(source.role_name, zib::platform::kUriComponent);
  request.headers = {{"X-marn-ecs-metadata-token", session_token}};
  auto answer = run_attempts<ImdsCredentialResponse>(
      kAttempts, [&] { return credentials_attempt(client, request); }, every_failure, one_second, settings);
  if (!answer) {
    return Unexpected(credential_error_with_source("EcsRoleCredentialsFailed",
                                                   "failed to get credentials for role " + source.role_name +
                                                       " from IMDS",
                                                   std::move(answer).error()));
  }
  if (answer->access_key_id.empty() || answer->secret_access_key.empty()) {
    return Unexpected(credential_error("EcsRoleCredentialsEmpty", "IMDS returned empty credentials"));
  }
  auto expires = parse_expires_at(answer->expired_time);
  if (!expires) {
    return Unexpected(credential_error_with_source(
        "EcsRoleExpirationParse", "failed to parse credential expiration: " + answer->expired_time,
        std::move(expires).error()));
  }
  slot.credentials = CloudCredentials{answer->access_key_id, answer->secret_access_key, answer->session_token,
                                      "EcsRoleProvider"};
  slot.expiration = *expires;
  return *slot.credentials;
}

}  // namespace horvanteel::auth
