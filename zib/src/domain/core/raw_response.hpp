#pragma once

// The record the raw object-storage commands print for one answer, and the
// answer utilities the rest of the object-storage side shares: the service
// request id, the headers with secrets masked, the first usable header.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"
#include "infra/client/zib_client.hpp"
#include "platform/http/http_headers.hpp"

namespace zib::jovzib::domain {

// Bodies up to this many bytes are printed inline; larger ones are omitted.
inline constexpr std::size_t kRawInlineLimit = 10 * 1024 * 1024;
inline constexpr std::string_view kRedactedValue = "***REDACTED***";
inline constexpr std::string_view kBodyOmittedReason =
    "response body exceeds raw API inline output limit; use a streaming command for object data";

// How the keys of a JSON or XML body are printed: rewritten into snake_case,
// as the service's own records are, or as the service sent them, for a
// document the user wrote (a policy, a lifecycle, a tag set), so that what a
// get prints is what its set stores again.
enum class BodyKeys { SnakeCase, AsSent };

struct RawResponseData {
  std::uint16_t status_code = 0;
  platform::HttpHeaders headers;           // as extract_headers gives them
  std::optional<std::string> body_format;  // json, xml, text, binary, body_omitted (base64: downloads)
  std::optional<nlohmann::json> body;
};

// {"body", "body_format", "headers", "status_code"}; the first two only when present.
nlohmann::json serialize_raw_response_data(const RawResponseData& data);

// True when every byte is a tab or visible ASCII (0x20 to 0x7E).
bool is_visible_header_value(std::string_view value);

// The first x-zib-request-id when it is visible ASCII and a usable id, else "".
std::string extract_request_id(const platform::HttpHeaders& headers);

// The visible-ASCII headers under lower-case names, secrets masked; a
// repeated name keeps its last value, so no two fields share a name.
platform::HttpHeaders extract_headers(const platform::HttpHeaders& headers);

// The first of the names whose first header is non-empty visible ASCII.
std::optional<std::string> first_header_value(const platform::HttpHeaders& headers,
                                              std::initializer_list<std::string_view> names);

// The body of a 2xx answer classified and converted (json, xml, text, binary).
void classify_raw_body(std::string_view body, RawResponseData& data, BodyKeys keys = BodyKeys::SnakeCase);

// The request sent with this cap gives an answer that read_raw_response can
// turn into "body_omitted" instead of holding more than the inline limit.
void cap_raw_body(infra::OutgoingRequest& request);
void cap_raw_body(infra::StreamingOutgoingRequest& request);

// Checks the answer (non-2xx becomes the check's error) and builds the
// success envelope of the label whose request_id is the answer's id ("" when
// it has none). Answers of requests capped with cap_raw_body that were cut
// come out as "body_omitted".
infra::ClientResult<agent::Envelope> read_raw_response(infra::ZibResponse response, const infra::ZibClient& client,
                                                       std::string_view command, BodyKeys keys = BodyKeys::SnakeCase);

}  // namespace zib::jovzib::domain
