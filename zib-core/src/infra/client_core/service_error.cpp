/*
 * Turns an error answer of the service into one CliError. service_error_for_status repairs the
 * body's UTF-8, takes the request id and a possible redirect text from the headers, and gets code
 * and message from a JSON body or, failing that, from the status and the body text. These are
 * joined into one text, and the status then picks the error variant; the code only adds a remedy
 * to one kind of 404. A body that cannot be parsed still yields an error.
 */
#include "infra/client_core/service_error.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "agent/request_id.hpp"
#include "platform/http/redirect_refusal.hpp"
#include "platform/json/json_io.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::infra {

namespace {

using agent::CliError;

// Tries the names in array order, not document order, so code wins over Code when both are usable.
// A member of another type (null, boolean, fraction, object) is passed over for the next name, but
// an empty string counts as found and ends the search.
std::optional<std::string> first_usable_member(const nlohmann::json& object,
                                               const std::array<const char*, 4>& names) {
  for (const char* name : names) {
    const auto member = object.find(name);
    if (member == object.end()) continue;
    if (member->is_string()) return member->get<std::string>();
    if (member->is_number_integer()) {
      // nlohmann stores parsed non-negative integers as unsigned, so this split reads each kind in
      // a type that holds it. Integers become decimal text: -5 gives "-5".
      if (member->is_number_unsigned()) {
        const auto value = member->get<std::uint64_t>();
        // A value above 9223372036854775807 is skipped like a wrong type, and a later name may
        // still supply the text.
        if (value > static_cast<std::uint64_t>(INT64_MAX)) continue;
        return std::to_string(value);
      }
      return std::to_string(member->get<std::int64_t>());
    }
  }
  return std::nullopt;
}

// The standard reason phrase of a status; empty when it has none.
std::string_view status_reason_phrase(int status) {
  switch (status) {
    case 100: return "Continue";
    case 101: return "Switching Protocols";
    case 102: return "Processing";
    case 103: return "Early Hints";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 203: return "Non Authoritative Information";
    case 204: return "No Content";
    case 205: return "Reset Content";
    case 206: return "Partial Content";
    case 207: return "Multi-Status";
    case 208: return "Already Reported";
    case 226: return "IM Used";
    case 300: return "Multiple Choices";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 305: return "Use Proxy";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 402: return "Payment Required";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 406: return "Not Acceptable";
    case 407: return "Proxy Authentication Required";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 412: return "Precondition Failed";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 415: return "Unsupported Media Type";
    case 416: return "Range Not Satisfiable";
    case 417: return "Expectation Failed";
    case 418: return "I'm a teapot";
    case 421: return "Misdirected Request";
    case 422: return "Unprocessable Entity";
    case 423: return "Locked";
    case 424: return "Failed Dependency";
    case 426: return "Upgrade Required";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 451: return "Unavailable For Legal Reasons";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    case 505: return "HTTP Version Not Supported";
    case 506: return "Variant Also Negotiates";
    case 507: return "Insufficient Storage";
    case 508: return "Loop Detected";
    case 510: return "Not Extended";
    case 511: return "Network Authentication Required";
    default: return {};
  }
}

}  // namespace

std::string status_line_text(int status) {
  const std::string_view phrase = status_reason_phrase(status);
  return std::to_string(status) + " " + std::string(phrase.empty() ? "<unknown status code>" : phrase);
}

std::optional<std::pair<std::string, std::string>> parse_service_error_body(std::string_view body) {
  auto document = platform::parse_json_strict(body);
  if (!document || !document->is_object()) return std::nullopt;
  auto code = first_usable_member(*document, {"code", "Code", "error_code", "ErrorCode"});
  // The code is required and the message is not: {"message":"x"} gives nothing, while {"Code":7}
  // gives "7" and an empty message.
  if (!code) return std::nullopt;
  auto message = first_usable_member(*document, {"message", "Message", "error_message", "ErrorMessage"});
  return std::make_pair(std::move(*code), message.value_or(""));
}

namespace {

// "HTTP {status} [{code}] {message} (RequestId: {request_id})".
std::string format_service_error(int status, std::string_view code, std::string_view message,
                                 std::string_view request_id) {
  return "HTTP " + std::to_string(status) + " [" + std::string(code) + "] " + std::string(message) +
         " (RequestId: " + std::string(request_id) + ")";
}

}  // namespace

std::optional<std::string> visible_request_id_header(const platform::HttpHeaders& headers) {
  auto value = headers.get(kRequestIdHeader);
  if (!value) return std::nullopt;
  // Bytes from 127 up fail the upper bound, so a single non-ASCII byte rejects the whole value. An
  // empty value passes here, as it has no byte to fail.
  const bool visible = std::all_of(value->begin(), value->end(),
                                   [](unsigned char c) { return c == '\t' || (c >= 32 && c <= 126); });
  if (!visible) return std::nullopt;
  return value;
}

std::optional<std::string> accepted_request_id(const platform::HttpHeaders& headers) {
  const auto raw = visible_request_id_header(headers);
  if (!raw) return std::nullopt;
  return agent::sanitize_request_id(*raw);
}

namespace {

// The service's message says what it found missing (a key, a bucket, an
// upload, a configuration): the target is added to it as what was asked
// for. Without one, the target is what was not found.
std::string naming_missing_target(std::string message, std::string_view target) {
  if (message.empty()) return std::string(target) + " not found";
  return message + " (" + std::string(target) + ")";
}

}  // namespace

CliError service_error_for_status(int status, const platform::HttpHeaders& headers, std::string_view raw_body,
                                  std::string_view target) {
  // Comes first because the body itself may become the message. The parser sees the repaired text
  // too, so a stray byte inside a JSON string does not by itself cost the code and message.
  const std::string body = platform::replace_invalid_utf8(raw_body);
  const std::string request_id = accepted_request_id(headers).value_or("");
  const std::optional<std::string> redirect = platform::refused_redirect_text(status, headers);
  std::string code;
  std::string message;
  if (auto parsed = parse_service_error_body(body)) {
    code = std::move(parsed->first);
    message = std::move(parsed->second);
    // The redirect text leads and the service's message follows after "; ". An empty service
    // message leaves no dangling separator.
    if (redirect) message = message.empty() ? *redirect : *redirect + "; " + message;
  } else {
    // The status line stands in for the missing code: a 503 with the plain body busy and no
    // request id reads "HTTP 503 [503 Service Unavailable] busy (RequestId: )".
    code = status_line_text(status);
    // A redirect's own body is a page for browsers; where it points is all.
    message = redirect ? *redirect : body;
  }
  // Has to run once the message is settled, because an empty message takes the other form, and
  // before the text is built from it.
  if (status == 404 && !target.empty()) message = naming_missing_target(std::move(message), target);
  std::string text = format_service_error(status, code, message, request_id);
  switch (status) {
    case 400: return CliError::validation(std::move(text));
    case 401: return CliError::auth_failed(std::move(text));
    case 403: return CliError::permission_denied(std::move(text));
    case 404: {
      CliError missing = CliError::not_found(std::move(text));
      // The code is still intact here, since the text was built from a view of it. The match is
      // exact and case-sensitive, so a status line standing in for the code never gets the remedy.
      if (code == "NoSuchBucket") return std::move(missing).with_remedy(agent::Remedy::CreateBucket);
      return missing;
    }
    // Shares the variant of the 5xx statuses, the transfer-failed error that
    // is_retryable_cli_error accepts.
    case 408: return CliError::transfer_failed(std::move(text));
    case 409:
    case 412: return CliError::conflict(std::move(text));
    case 429: return CliError::rate_limited(std::move(text));
    default:
      // The upper bound sends a status such as 600 to unknown, together with redirects and the 4xx
      // statuses not listed above.
      if (status >= 500 && status <= 599) return CliError::transfer_failed(std::move(text));
      return CliError::unknown(std::move(text));
  }
}

}  // namespace zib::infra
