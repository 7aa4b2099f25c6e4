/*
 * Turns one HTTP answer into the envelope a raw command prints. read_raw_response takes the
 * request id and the masked headers first, then hands the answer to the client's check, and a
 * failed check ends the work with its error. A body that was cut is recorded as omitted; a whole
 * one is tried as JSON, then XML, then text, and is otherwise reported as binary by its size. The
 * functions share no mutable state, so the record is carried in RawResponseData alone.
 */
#include "zib/src/domain/core/raw_response.hpp"

#include <algorithm>
#include <array>

#include "agent/request_id.hpp"
#include "zib/src/domain/core/headers_json.hpp"
#include "zib/src/domain/core/xml_json.hpp"
#include "platform/json/json_io.hpp"
#include "platform/unicode/utf8.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::jovzib::domain {

namespace {

using nlohmann::json;
using platform::Unexpected;

// JSON bodies nest at most this deep to be shown as JSON.
constexpr std::size_t kRawJsonMaxDepth = 128;

// A part matches anywhere in the name, so "token" also masks x-amz-security-token. Parts must be
// lower case, because they are compared with lowered names.
constexpr std::array<std::string_view, 17> kSecretHeaderParts = {
    "authorization", "token",     "secret",          "credential",           "cookie",
    "access-key",    "access_key", "accesskey",      "session",              "signature",
    "x-amz-signature", "x-zib-signature", "x-amz-security-token", "x-zib-security-token", "x-amz-credential",
    "password",      "passwd"};

using platform::ascii_lower;

bool is_secret_header(std::string_view lower_name) {
  // The append-session token is what `turbo open` hands the user for the
  // `append` and `close` that follow; masked, the session could not go on.
  if (lower_name == "x-zib-turbo-token") return false;
  return std::any_of(kSecretHeaderParts.begin(), kSecretHeaderParts.end(),
                     [&](std::string_view part) { return lower_name.find(part) != std::string_view::npos; });
}

// A scalar has depth 0 and an empty array or object 1, so {"a":[1]} gives 2.
std::size_t json_depth(const json& value) {
  if (!value.is_structured()) return 0;
  std::size_t deepest = 0;
  for (const auto& item : value) deepest = std::max(deepest, json_depth(item));
  return deepest + 1;
}

// bytes_read is left out when the cut was announced, as the caller then passes no count.
json omitted_body(std::optional<std::size_t> bytes_read) {
  json body = json::object();
  body["reason"] = kBodyOmittedReason;
  body["limit_bytes"] = static_cast<std::uint64_t>(kRawInlineLimit);
  if (bytes_read) body["bytes_read"] = static_cast<std::uint64_t>(*bytes_read);
  return body;
}

}  // namespace

// An empty value passes, which is why first_header_value tests for emptiness itself.
bool is_visible_header_value(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](unsigned char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
}

nlohmann::json serialize_raw_response_data(const RawResponseData& data) {
  json out = json::object();
  out["status_code"] = data.status_code;
  out["headers"] = headers_json(data.headers);
  if (data.body_format) out["body_format"] = *data.body_format;
  if (data.body) out["body"] = *data.body;
  return out;
}

std::string extract_request_id(const platform::HttpHeaders& headers) {
  const auto value = headers.get("x-zib-request-id");
  if (!value || !is_visible_header_value(*value)) return {};
  return agent::sanitize_request_id(*value).value_or(std::string());
}

platform::HttpHeaders extract_headers(const platform::HttpHeaders& headers) {
  platform::HttpHeaders out;
  for (const auto& [name, value] : headers.entries()) {
    // Such a header is dropped, not masked, so an earlier visible value under the same name stays
    // in the result.
    if (!is_visible_header_value(value)) continue;
    std::string key = ascii_lower(name);
    // Decided before the next statement moves key away.
    const bool secret = is_secret_header(key);
    out.set(std::move(key), secret ? std::string(kRedactedValue) : value);
  }
  return out;
}

std::optional<std::string> first_header_value(const platform::HttpHeaders& headers,
                                              std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    const auto value = headers.get(name);
    if (value && !value->empty() && is_visible_header_value(*value)) return value;
  }
  return std::nullopt;
}

void classify_raw_body(std::string_view body, RawResponseData& data, BodyKeys keys) {
  // body_format and body stay unset here, so the serialized record has neither key.
  if (body.empty()) return;
  const auto keyed = [keys](json value) { return keys == BodyKeys::AsSent ? value : normalize_json_keys(value); };
  // JSON nested deeper than the limit is not an error: at depth 129 it falls through to the checks
  // below.
  if (auto parsed = platform::parse_json_strict(body); parsed && json_depth(*parsed) <= kRawJsonMaxDepth) {
    data.body_format = "json";
    data.body = keyed(std::move(*parsed));
    return;
  }
  if (looks_like_xml(body)) {
    // A body that looks like XML but cannot be converted goes on to the text check.
    if (auto converted = xml_to_json(body)) {
      data.body_format = "xml";
      data.body = keyed(std::move(*converted));
      return;
    }
  }
  if (platform::is_valid_utf8(body)) {
    data.body_format = "text";
    // The double braces build an object with the single member raw, not a two-element array.
    data.body = json{{"raw", std::string(body)}};
    return;
  }
  data.body_format = "binary";
  data.body = json{{"bytes", static_cast<std::uint64_t>(body.size())}};
}

void cap_raw_body(infra::OutgoingRequest& request) { request.body_limit = kRawInlineLimit; }
void cap_raw_body(infra::StreamingOutgoingRequest& request) { request.body_limit = kRawInlineLimit; }

infra::ClientResult<agent::Envelope> read_raw_response(infra::ZibResponse response, const infra::ZibClient& client,
                                                       std::string_view command, BodyKeys keys) {
  // The id, status and headers must be taken before check_response, which is given the response by
  // move.
  const std::string request_id = extract_request_id(response.headers);
  RawResponseData data;
  data.status_code = static_cast<std::uint16_t>(response.status);
  data.headers = extract_headers(response.headers);
  auto checked = client.check_response(std::move(response));
  if (!checked) return Unexpected(std::move(checked).error());
  switch (checked->body_cut) {
    case infra::BodyCut::Announced:
      data.body_format = "body_omitted";
      data.body = omitted_body(std::nullopt);
      break;
    case infra::BodyCut::Reached:
      data.body_format = "body_omitted";
      // The count is what the answer holds after the cut, not the full length of the body.
      data.body = omitted_body(checked->body.size());
      break;
    case infra::BodyCut::None:
      classify_raw_body(checked->body, data, keys);
      break;
  }
  return agent::Envelope::success(std::string(command), serialize_raw_response_data(data))
      .with_request_id(request_id);
}

}  // namespace zib::jovzib::domain
