// Role assumption at the security token service, and the decoding of its
// answers shared with the OIDC exchange.

#include "horvanteel_auth/sts.hpp"

#include <map>
#include <utility>
#include <vector>

#include "horvanteel_auth/exchange.hpp"
#include "platform/crypto/hmac.hpp"
#include "platform/crypto/sha256.hpp"
#include "platform/encoding/hex.hpp"
#include "platform/time/format.hpp"

namespace horvanteel::auth {

namespace {

using zib::platform::Expected;
using zib::platform::Unexpected;

// The HMAC-SHA256 signature of a GET of `parameters` at `endpoint`.
SignedStsHeaders sign_sts_request(const std::map<std::string, std::string>& parameters, const CliProfile& profile,
                                  const std::string& region, const std::string& endpoint, UtcTime now);

constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded; charset=utf-8";

struct StsError {
  std::string code;
  std::string message;
};

struct StsEnvelope {
  std::string request_id;
  std::optional<StsError> error;
  std::optional<StsCredentials> result;
};

FieldReader read_credentials_field(std::optional<StsCredentials>& out) {
  return [&out](const JsonNode& value) -> std::optional<std::string> {
    StsCredentials credentials;
    auto error = read_record(value, "StsCredentials",
                             {
                                 {"AccessKeyId", read_text_into(credentials.access_key_id)},
                                 {"SecretAccessKey", read_text_into(credentials.secret_access_key)},
                                 {"SessionToken", read_text_into(credentials.session_token)},
                                 {"Expiration", read_text_into(credentials.expiration), "ExpiredTime"},
                             });
    if (error) return error;
    out = std::move(credentials);
    return std::nullopt;
  };
}

std::optional<std::string> read_envelope(const JsonNode& root, StsEnvelope& envelope) {
  FieldReader read_error = [&envelope](const JsonNode& value) -> std::optional<std::string> {
    if (value.type == JsonNode::Type::Null) return std::nullopt;
    StsError error;
    if (auto problem = read_record(value, "StsError",
                                   {{"Code", read_text_into(error.code)}, {"Message", read_text_into(error.message)}})) {
      return problem;
    }
    envelope.error = std::move(error);
    return std::nullopt;
  };
  FieldReader read_metadata = [&envelope, read_error](const JsonNode& value) -> std::optional<std::string> {
    if (value.type == JsonNode::Type::Null) return std::string("invalid type: null, expected struct StsMetadata");
    return read_record(value, "StsMetadata", {{"RequestId", read_text_into(envelope.request_id)}, {"Error", read_error}});
  };
  FieldReader read_result = [&envelope](const JsonNode& value) -> std::optional<std::string> {
    if (value.type == JsonNode::Type::Null) return std::nullopt;
    std::optional<StsCredentials> credentials;
    RecordField field{"Credentials", read_credentials_field(credentials)};
    field.required = true;
    if (auto problem = read_record(value, "StsResult", {field}, 1)) return problem;
    envelope.result = std::move(credentials);
    return std::nullopt;
  };
  return read_record(root, "StsEnvelope", {{"ResponseMetadata", read_metadata}, {"Result", read_result}});
}

std::string trim_trailing_slashes(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

std::string signing_region(const CliProfile& profile) {
  std::string region = trim(profile.region);
  return region.empty() ? "cn-beijing" : region;
}

// The host as signed: no scheme, no trailing "/", no default port.
std::string signed_host(const std::string& endpoint) {
  std::string host = endpoint;
  if (const auto marker = host.find("://"); marker != std::string::npos) host.erase(0, marker + 3);
  host = trim_trailing_slashes(std::move(host));
  if (const auto colon = host.rfind(':'); colon != std::string::npos) {
    const std::string port = host.substr(colon + 1);
    if (port == "80" || port == "443") host.erase(colon);
  }
  return host;
}

Expected<StsCredentials, HttpFailure> assume_role_attempt(const zib::platform::HttpClient& client,
                                                          const std::map<std::string, std::string>& parameters,
                                                          const CliProfile& profile, const std::string& region,
                                                          const std::string& endpoint, const SignInSettings& settings) {
  const SignedStsHeaders signed_headers = sign_sts_request(parameters, profile, region, endpoint, settings.now());
  zib::platform::HttpRequest request;
  request.method = "GET";
  request.url = trim_trailing_slashes(endpoint) + "/?" + encode_form(parameters, true);
  request.headers = {{"Accept", "application/json"},
                     {"Content-Type", std::string(kFormContentType)},
                     {"x-date", signed_headers.timestamp},
                     {"x-content-sha256", signed_headers.payload_hash}};
  if (!profile.session_token.empty()) request.headers.emplace_back("x-security-token", profile.session_token);
  request.headers.emplace_back("Authorization", signed_headers.authorization);
  auto response = send_request(client, request);
  if (!response) return Unexpected(std::move(response).error());
  return read_sts_response(*response);
}

}  // namespace

std::string sts_endpoint(const CliProfile& profile, const SignInSettings& settings) {
  return std::string(profile.disable_ssl ? "http" : "https") + "://" + settings.sts_host;
}

Expected<StsCredentials, HttpFailure> read_sts_response(const zib::platform::HttpResponse& response) {
  const int status = response.status;
  const bool success = status >= 200 && status <= 299;
  HttpFailure failure;
  StsEnvelope envelope;
  auto decoded = decode_json_record(response.body, [&](const JsonNode& root) { return read_envelope(root, envelope); });
  if (!decoded) {
    if (success) {
      failure.message = "failed to decode STS response: " + decoded.error().message;
    } else {
      failure.status = static_cast<std::uint16_t>(status);
      failure.message = body_text(response.body);
      failure.request_id = log_id_of(response.headers);
    }
    return Unexpected(std::move(failure));
  }
  if (envelope.error) {
    failure.status = static_cast<std::uint16_t>(status);
    failure.error_code = envelope.error->code;
    failure.message = envelope.error->message;
    failure.request_id = envelope.request_id;
    return Unexpected(std::move(failure));
  }
  if (!success) {
    failure.status = static_cast<std::uint16_t>(status);
    failure.message = body_text(response.body);
    failure.request_id = envelope.request_id;
    return Unexpected(std::move(failure));
  }
  if (!envelope.result) {
    failure.message = "STS response did not contain credentials";
    return Unexpected(std::move(failure));
  }
  return std::move(*envelope.result);
}

namespace {

SignedStsHeaders sign_sts_request(const std::map<std::string, std::string>& parameters, const CliProfile& profile,
                                  const std::string& region, const std::string& endpoint, UtcTime now) {
  SignedStsHeaders out;
  out.timestamp = zib::platform::format_compact_utc(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(now));
  const std::string date = out.timestamp.substr(0, 8);
  out.payload_hash = zib::platform::sha256_hex("");

  std::vector<std::pair<std::string, std::string>> signed_headers = {
      {"content-type", std::string(kFormContentType)},
      {"host", signed_host(endpoint)},
      {"x-content-sha256", out.payload_hash},
      {"x-date", out.timestamp},
  };
  if (!profile.session_token.empty()) signed_headers.emplace_back("x-security-token", profile.session_token);

  std::string canonical_headers;
  std::string signed_names;
  for (const auto& [name, value] : signed_headers) {
    canonical_headers += name + ":" + trim(value) + "\n";
    if (!signed_names.empty()) signed_names += ';';
    signed_names += name;
  }
  const std::string canonical_request = "GET\n/\n" + encode_form(parameters, false) + "\n" + canonical_headers +
                                        "\n" + signed_names + "\n" + out.payload_hash;
  const std::string scope = date + "/" + region + "/sts/request";
  const std::string to_sign =
      "HMAC-SHA256\n" + out.timestamp + "\n" + scope + "\n" + zib::platform::sha256_hex(canonical_request);
  const std::string k1 = zib::platform::hmac_sha256(profile.secret_key, date);
  const std::string k2 = zib::platform::hmac_sha256(k1, region);
  const std::string k3 = zib::platform::hmac_sha256(k2, "sts");
  const std::string k4 = zib::platform::hmac_sha256(k3, "request");
  const std::string signature = zib::platform::hmac_sha256_hex(k4, to_sign);
  out.authorization = "HMAC-SHA256 Credential=" + profile.access_key + "/" + scope +
                      ", SignedHeaders=" + signed_names + ", Signature=" + signature;
  return out;
}

}  // namespace

Expected<CloudCredentials, CredentialError> fetch_assume_role(AssumeRoleSource& source,
                                                              const SignInSettings& settings) {
  CredentialSlot& slot = source.slot;
  if (slot.credentials && slot.expiration && settings.now() <= *slot.expiration) return *slot.credentials;

  const CliProfile& profile = source.profile;
  const std::string region = signing_region(profile);
  const std::string endpoint = sts_endpoint(profile, settings);
  const std::map<std::string, std::string> parameters = {
      {"Action", "AssumeRole"},
      {"DurationSeconds", "3600"},
      {"RoleSessionName", new_uuid_v4()},
      {"RoleTrn", "trn:iam::" + profile.account_id + ":role/" + profile.role_name},
      {"Version", "2018-01-01"},
  };
  const auto client = make_client(settings.limit(std::chrono::seconds(5)));
  auto outcome = run_attempts<StsCredentials>(
      4, [&] { return assume_role_attempt(client, parameters, profile, region, endpoint, settings); }, is_retryable,
      [](int) { return std::chrono::milliseconds(1000); }, settings);
  if (!outcome) {
    return Unexpected(credential_error_with_source(
        "StsProviderAssumeRole", "failed to retrieve credentials with STS AssumeRole", std::move(outcome).error()));
  }
  slot.credentials = CloudCredentials{outcome->access_key_id, outcome->secret_access_key, outcome->session_token,
                                      "StsProvider"};
  slot.expiration = settings.now() + std::chrono::seconds(3540);
  return *slot.credentials;
}

}  // namespace horvanteel::auth
