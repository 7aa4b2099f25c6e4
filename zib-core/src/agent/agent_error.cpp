#include "agent/agent_error.hpp"

#include <string>

#include "agent/request_id.hpp"
#include "platform/env/environment.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::agent {

namespace {

constexpr std::string_view kHttpPrefix = "HTTP ";
constexpr std::string_view kRequestIdMarker = "(RequestId:";

std::string_view trim(std::string_view text) { return platform::trim_unicode_whitespace(text); }

// The first word of `text`, words being separated by Unicode white space.
std::string_view first_word(std::string_view text) {
  const std::string_view rest = trim(text);
  std::size_t offset = 0;
  while (offset < rest.size()) {
    const std::size_t start = offset;
    const auto scalar = platform::decode_utf8_scalar(rest, offset);
    if (!scalar) {
      ++offset;  // an ill-formed byte is part of the word
    } else if (platform::is_unicode_whitespace(*scalar)) {
      return rest.substr(0, start);
    }
  }
  return rest;
}

// An unsigned 16-bit decimal number: an optional "+", then digits.
std::optional<std::uint16_t> parse_u16(std::string_view word) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  unsigned value = 0;
  for (const char c : word) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::optional<std::uint16_t> status_from_text(std::string_view raw) {
  if (!raw.starts_with(kHttpPrefix)) return std::nullopt;
  return parse_u16(first_word(raw.substr(kHttpPrefix.size())));
}

// A code names an error: letters, digits, blanks and "_", "-", ".", ":".
// Brackets around anything else belong to the message, as in "expected
// [+|-]N", and must not cut it.
bool looks_like_code(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!word && c != ' ' && c != '_' && c != '-' && c != '.' && c != ':') return false;
  }
  return true;
}

std::optional<std::string> code_from_text(std::string_view raw) {
  const auto open = raw.find('[');
  if (open == std::string_view::npos) return std::nullopt;
  const auto close = raw.find(']', open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view code = trim(raw.substr(open + 1, close - open - 1));
  if (!looks_like_code(code)) return std::nullopt;
  return std::string(code);
}

std::optional<std::string> request_id_from_text(std::string_view raw) {
  const auto marker = raw.find(kRequestIdMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  const auto start = marker + kRequestIdMarker.size();
  const auto close = raw.find(')', start);
  if (close == std::string_view::npos) return std::nullopt;
  return sanitize_request_id(raw.substr(start, close - start));
}

// The service's message: the text after the first "]", without the request
// id decoration.
std::optional<std::string> message_from_text(std::string_view raw) {
  const auto close = raw.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view message = trim(raw.substr(close + 1));
  if (const auto marker = message.find(kRequestIdMarker); marker != std::string_view::npos) {
    message = trim(message.substr(0, marker));
  }
  if (message.empty()) return std::nullopt;
  return std::string(message);
}

std::optional<std::string> last_seen_request_id() {
  const auto value = platform::env::get("ZIB_LAST_REQUEST_ID");
  if (!value) return std::nullopt;
  return sanitize_request_id(*value);
}


bool equals_any(std::string_view key, std::initializer_list<std::string_view> words) {
  for (const auto word : words) {
    if (key == word) return true;
  }
  return false;
}

bool contains_any(std::string_view key, std::initializer_list<std::string_view> words) {
  for (const auto word : words) {
    if (key.find(word) != std::string_view::npos) return true;
  }
  return false;
}

bool starts_with_any(std::string_view key, std::initializer_list<std::string_view> words) {
  for (const auto word : words) {
    if (key.starts_with(word)) return true;
  }
  return false;
}

}  // namespace

AgentErrorCategory categorize_error_code(std::string_view code, int exit_code) {
  const std::string key = error_code_key(code);
  if (equals_any(key, {"serverbusy", "internalerror", "requesttimeout", "serviceunavailable"}) ||
      contains_any(key, {"temporarilyunavailable", "network", "timeout"})) {
    return AgentErrorCategory::Retryable;
  }
  if (equals_any(key, {"authfailed", "accessdenied", "unauthorized", "invalidsecretkey",
                       "permissiondenied", "invalidcredential", "signaturenotmatch",
                       "invalidaccesskeyid", "authenticationfailed", "invalidsecuritytoken"})) {
    return AgentErrorCategory::AuthError;
  }
  if (contains_any(key, {"notfound"}) || key.starts_with("nosuch")) {
    return AgentErrorCategory::NotFound;
  }
  if (contains_any(key, {"quota", "limitexceeded", "ratelimit", "throttl"}) ||
      equals_any(key, {"slowdown", "toomanyrequests"})) {
    return AgentErrorCategory::QuotaExceeded;
  }
  if (starts_with_any(key, {"invalid", "missing", "malformed", "unsupported"}) ||
      key == "badrequest") {
    return AgentErrorCategory::InvalidParam;
  }
  return default_error_category(exit_code);
}

AgentErrorInfo build_agent_error(const CliError& error) {
  const int exit_code = cli_error_exit_code(error);
  const std::string_view raw = error.text() ? std::string_view(*error.text()) : std::string_view();

  const auto status = status_from_text(raw);
  const auto code = code_from_text(raw);
  auto request_id = request_id_from_text(raw);
  const bool decorated = status || code || request_id;
  const auto message = decorated ? message_from_text(raw) : std::nullopt;

  if (!request_id && status && raw.find(kRequestIdMarker) == std::string_view::npos) {
    request_id = last_seen_request_id();
  }

  AgentErrorInfo info;
  info.code = code ? *code : std::string(default_error_code(exit_code));
  info.message = message ? *message : fmt_cli_error(error);
  info.status_code = status;
  info.request_id = std::move(request_id);
  info.category = categorize_error_code(info.code, exit_code);
  info.suggested_action = std::string(suggested_action(info.category));
  return info;
}

std::string error_code_key(std::string_view code) {
  std::string key;
  for (const char c : code) {
    if (c >= 'A' && c <= 'Z') {
      key += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      key += c;
    }
  }
  return key;
}

}  // namespace zib::agent
