/*
 * Validates a request field by field and reports the first problem as text. Method and header
 * names must be tokens, the URL must be free of blanks and control characters, and header values
 * must not break the line; the body checks come last.
 */
#include "platform/http/request_check.hpp"

#include <string_view>

namespace zib::platform::http_detail {

namespace {

bool is_token_char(char c) {
  constexpr std::string_view kExtra = "!#$%&'*+-.^_`|~";
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         kExtra.find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_token_char(c)) return false;
  }
  return true;
}

bool has_line_break_or_nul(std::string_view text) {
  // The explicit length keeps the NUL in the set; without it the view would end before that
  // character.
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool has_space_or_control(std::string_view text) {
  for (char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // without the cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return true;
  }
  return false;
}

}  // namespace

std::optional<std::string> request_problem(const HttpRequest& request) {
  if (!is_token(request.method)) return "invalid HTTP method \"" + request.method + "\"";
  if (request.url.empty()) return std::string("the request has no URL");
  if (has_space_or_control(request.url)) {
    return std::string("the URL holds white space or control characters");
  }
  for (const auto& [name, value] : request.headers) {
    // The name is checked before the value, so the message about a bad value quotes a well-formed
    // name. The value itself stays out of the message.
    if (!is_token(name)) return "invalid header name \"" + name + "\"";
    if (has_line_break_or_nul(value)) return "the value of header " + name + " holds a line break";
  }
  const bool has_body = !std::holds_alternative<std::monostate>(request.body);
  // Any alternative but monostate counts as a body, even one without bytes. The method is compared
  // exactly, as HTTP methods are case-sensitive.
  if (request.method == "HEAD" && has_body) return std::string("a HEAD request cannot carry a body");
  if (const auto* stream = std::get_if<BodyStream>(&request.body); stream != nullptr && !stream->read) {
    return std::string("the request body stream has no reader");
  }
  return std::nullopt;
}

}  // namespace zib::platform::http_detail
