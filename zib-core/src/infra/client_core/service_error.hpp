#pragma once

// The error of an object-storage answer with an error status: the service's
// code and message from a JSON body, the request id, and the error variant
// chosen by the status.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "agent/error.hpp"
#include "platform/http/http_headers.hpp"

namespace zib::infra {

inline constexpr std::string_view kRequestIdHeader = "x-zib-request-id";

// "404 Not Found"; "599 <unknown status code>" for a status without a phrase.
std::string status_line_text(int status);

// (code, message) from a JSON object body: the first of code, Code,
// error_code, ErrorCode holding a string or an integer, and the same over
// the message keys (empty when none); nothing without a code.
std::optional<std::pair<std::string, std::string>> parse_service_error_body(std::string_view body);

// The raw "x-zib-request-id" value when every byte is a tab or visible ASCII.
std::optional<std::string> visible_request_id_header(const platform::HttpHeaders& headers);
// That value, trimmed and checked (1 to 256 characters, no control character).
std::optional<std::string> accepted_request_id(const platform::HttpHeaders& headers);

// The CliError of an answer whose status is outside 200-299. A redirect's
// message says that it was refused and where it pointed. A 404 about a
// `target` ("zib://bucket/key") names it in the message: after the
// service's own message in parentheses, else as "{target} not found".
agent::CliError service_error_for_status(int status, const platform::HttpHeaders& headers, std::string_view raw_body,
                                         std::string_view target = {});

}  // namespace zib::infra
