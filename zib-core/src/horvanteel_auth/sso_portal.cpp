// The SSO portal exchange and the fetch of the SSO source.

#include <utility>

#include "horvanteel_auth/exchange.hpp"
#include "horvanteel_auth/refresh_recovery.hpp"
#include "horvanteel_auth/sso.hpp"
#include "platform/text/whitespace.hpp"

namespace horvanteel::auth {

namespace {

using zib::platform::Expected;
using zib::platform::Unexpected;

struct PortalError {
  std::string code;
  std::string message;
};

struct PortalMetadata {
  std::string request_id;
  std::optional<PortalError> error;
};

struct PortalRoleCredentials {
  std::string access_key_id;
  std::string secret_access_key;
  std::string session_token;
  std::int64_t expiration = 0;
};

struct PortalEnvelope {
  PortalMetadata metadata;
  std::optional<PortalRoleCredentials> result;
};

// `null` reads as absent; anything else must be the record.
template <typename Record, typename Reader>
FieldReader read_optional(std::optional<Record>& out, Reader read) {
  return [&out, read](const JsonNode& value) -> std::optional<std::string> {
    if (value.type == JsonNode::Type::Null) {
      out.reset();
      return std::nullopt;
    }
    Record record;
    if (auto error = read(value, record)) return error;
    out = std::move(record);
    return std::nullopt;
  };
}

std::optional<std::string> read_error(const JsonNode& node, PortalError& error) {
  return read_record(node, "PortalError",
                     {{"Code", read_text_into(error.code)}, {"Message", read_text_into(error.message)}});
}

std::optional<std::string> read_metadata(const JsonNode& node, PortalMetadata& metadata) {
  return read_record(node, "PortalMetadata",
                     {{"RequestId", read_text_into(metadata.request_id)},
                      {"Error", read_optional(metadata.error, read_error)}});
}

std::optional<std::string> read_role_credentials(const JsonNode& node, PortalRoleCredentials& credentials) {
  return read_record(node, "PortalRoleCredentials",
                     {
                         {"AccessKeyId", read_text_into(credentials.access_key_id)},
                         {"SecretAccessKey", read_text_into(credentials.secret_access_key)},
                         {"SessionToken", read_text_into(credentials.session_token)},
                         {"Expiration", read_int64_into(credentials.expiration)},
                     });
}

std::optional<std::string> read_result(const JsonNode& node, PortalRoleCredentials& credentials) {
  FieldReader read_credentials = [&credentials](const JsonNode& value) {
    return read_role_credentials(value, credentials);
  };
  RecordField field{"RoleCredentials", read_credentials};
  field.required = true;
  return read_record(node, "PortalResult", {field}, 1);
}

// The whole answer; `result_matters` is false for error answers, whose
// Result may be any value.
std::optional<std::string> read_envelope(const JsonNode& node, PortalEnvelope& envelope, bool result_matters) {
  FieldReader read_metadata_field = [&envelope](const JsonNode& value) -> std::optional<std::string> {
    if (value.type == JsonNode::Type::Null) return std::string("invalid type: null, expected struct PortalMetadata");
    return read_metadata(value, envelope.metadata);
  };
  FieldReader read_result_field = result_matters ? read_optional(envelope.result, read_result)
                                                 : FieldReader([](const JsonNode&) { return std::nullopt; });
  return read_record(node, "PortalEnvelope",
                     {{"ResponseMetadata", read_metadata_field}, {"Result", read_result_field}}, 2);
}

std::string portal_url(const SsoSource& source, const SignInSettings& settings) {
  std::string base = base_url_for_region(settings.sso_portal_base_url, source.region);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + "/federation/credentials?" +
         encode_www_form({{"account_id", trim(source.profile.account_id)},
                          {"role_name", trim(source.profile.role_name)}});
}

HttpFailure portal_error_failure(const zib::platform::HttpResponse& response) {
  HttpFailure failure;
  failure.status = static_cast<std::uint16_t>(response.status);
  PortalEnvelope envelope;
  auto decoded = decode_json_record(response.body,
                                    [&](const JsonNode& root) { return read_envelope(root, envelope, false); });
  if (decoded && envelope.metadata.error) {
    const PortalError& error = *envelope.metadata.error;
    if (!error.code.empty()) failure.error_code = error.code;
    failure.message = error.message;
    failure.request_id = envelope.metadata.request_id;
  }
  if (failure.message.empty()) failure.message = body_text(response.body);
  if (failure.request_id.empty()) failure.request_id = log_id_of(response.headers);
  return failure;
}

Expected<PortalRoleCredentials, HttpFailure> portal_attempt(const zib::platform::HttpClient& client,
                                                            const zib::platform::HttpRequest& request) {
  PortalEnvelope envelope;
  auto exchanged = exchange_json(client, request, portal_error_failure,
                                 [&](const JsonNode& root) { return read_envelope(root, envelope, true); });
  if (!exchanged) return Unexpected(std::move(exchanged).error());
  HttpFailure failure;
  if (envelope.metadata.error) {
    failure.status = 200;
    failure.error_code = envelope.metadata.error->code;
    failure.message = envelope.metadata.error->message;
    failure.request_id = envelope.metadata.request_id;
    return Unexpected(std::move(failure));
  }
  if (!envelope.result) {
    failure.message = "GetRoleCredentials succeeded but response was empty";
    return Unexpected(std::move(failure));
  }
  return std::move(*envelope.result);
}

std::string profile_error_text(const SsoSource& source, std::string_view key) {
  return "cli config profile " + source.profile_name + " in " + source.config_path + " did not contain " +
         std::string(key);
}

constexpr RecoveryTexts kSsoRecoveryTexts{
    "SSO", "jov sso login", "CliSsoTokenRefreshFailed", "CliSsoTokenRefreshExpired",
    "SSO refresh token has been rejected by the authorization server; please run 'jov sso login' to "
    "re-authenticate"};

}  // namespace

Expected<void, CredentialError> get_sso_role_credentials(SsoSource& source, const SignInSettings& settings) {
  if (zib::platform::is_blank(source.profile.account_id)) {
    return Unexpected(credential_error("CliConfigAccountIDMissing", profile_error_text(source, "account-id")));
  }
  if (zib::platform::is_blank(source.profile.role_name)) {
    return Unexpected(credential_error("CliConfigRoleNameMissing", profile_error_text(source, "role-name")));
  }
  zib::platform::HttpRequest request;
  request.method = "GET";
  request.url = portal_url(source, settings);
  request.headers = {{"Accept", "application/json"},
                     {"x-qv-sorvendel-bearer-token", source.cache->access_token}};
  const auto client = make_client(settings.limit(std::chrono::seconds(30)));
  auto outcome = run_attempts<PortalRoleCredentials>(
      3,
      [&]() -> Expected<PortalRoleCredentials, HttpFailure> {
        return portal_attempt(client, request);
      },
      oauth_retryable, oauth_backoff, settings);
  if (!outcome) {
    return Unexpected(credential_error_with_source(
        "CliSsoPortalCredentials", "failed to get SSO role credentials; please run 'jov sso login' to re-authenticate",
        std::move(outcome).error()));
  }
  const PortalRoleCredentials& answer = *outcome;
  if (zib::platform::is_blank(answer.access_key_id) || zib::platform::is_blank(answer.secret_access_key)) {
    return Unexpected(credential_error("CliSsoPortalCredentialsEmpty",
                                       "SSO portal credentials response did not include access key or secret key"));
  }
  std::optional<UtcTime> expiration;
  if (answer.expiration >= 1) {
    auto converted = unix_time_from_number(answer.expiration);
    if (!converted) return Unexpected(std::move(converted).error());
    expiration = *converted;
  }
  source.slot.credentials =
      CloudCredentials{answer.access_key_id, answer.secret_access_key, answer.session_token, "CliProvider"};
  source.slot.expiration = expiration;
  return {};
}

Expected<CloudCredentials, CredentialError> fetch_sso(SsoSource& source, const SignInSettings& settings) {
  if (slot_fresh(source.slot, settings.now(), std::chrono::seconds(60))) return *source.slot.credentials;
  if (!source.cache) {
    auto loaded = load_sso_token_cache(source);
    if (!loaded) return Unexpected(std::move(loaded).error());
    source.cache = std::move(*loaded);
  }
  if (token_needs_refresh(source.cache, settings.now())) {
    auto refreshed = refresh_with_recovery<SsoTokenCache>(
        source.cache, kSsoRecoveryTexts, [&] { return refresh_sso_token(source, settings); },
        [&] { return load_sso_token_cache(source); },
        [&] { return !token_needs_refresh(source.cache, settings.now()); });
    if (!refreshed) return Unexpected(std::move(refreshed).error());
  }
  auto fetched = get_sso_role_credentials(source, settings);
  if (!fetched) return Unexpected(std::move(fetched).error());
  if (!source.slot.credentials) {
    return Unexpected(credential_error("CliSsoPortalCredentialsEmpty", "SSO provider did not produce credentials"));
  }
  return *source.slot.credentials;
}

}  // namespace horvanteel::auth
