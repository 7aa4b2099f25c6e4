#include "agent/agent_error.hpp"

#include <string>

#include "agent/request_id.hpp"
#include "platform/text/whitespace.hpp"
#include "platform/unicode/utf8.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::agent {

namespace {

constexpr std::string_view kHttpPrefix = "HTTP ";
constexpr std::string_view kRequestIdMarker = "(RequestId:";

std::string_view trim(std::string_view text) { return platform::trim_unicode_whitespace(text); }

// The offset of the first byte at or after `offset` that is not Unicode
// white space (white_space true), or that is (white_space false).
std::size_t skip_while(std::string_view text, std::size_t offset, bool white_space) {
  while (offset < text.size()) {
    std::size_t next = offset;
    const auto scalar = platform::decode_utf8_scalar(text, next);
    const bool is_space = scalar && platform::is_unicode_whitespace(*scalar);
    if (is_space != white_space) return offset;
    next = scalar ? next : offset + 1;  // an ill-formed byte is part of a word
    offset = next;
  }
  return offset;
}

// The first word of `text`, words being separated by Unicode white space.
std::string_view first_word(std::string_view text) {
  const std::size_t start = skip_while(text, 0, true);
  return text.substr(start, skip_while(text, start, false) - start);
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

// Where this system's own decorations put an error code in brackets: at the
// start of the text ("[login_required] ..."), after the status of a service
// error ("HTTP 404 [NoSuchKey] ..."), or after the drive client's service
// error prefix ("fep server error: [Code] ..."). A bracket anywhere else
// belongs to the message, such as a profile section named in a sentence or
// "expected [+|-]N", and is neither a code nor a place to cut the message.
std::optional<std::size_t> decorated_code_start(std::string_view raw) {
  constexpr std::string_view kDriveServicePrefix = "fep server error: ";
  std::size_t at = 0;
  if (raw.starts_with(kHttpPrefix)) {
    at = skip_while(raw, kHttpPrefix.size(), true);
    at = skip_while(raw, at, false);
    at = skip_while(raw, at, true);
  } else if (raw.starts_with(kDriveServicePrefix)) {
    at = kDriveServicePrefix.size();
  }
  if (at >= raw.size() || raw[at] != '[') return std::nullopt;
  return at;
}

// The decoration's bracket pair: the code inside it (none when blank) and
// the offset of its "]".
struct BracketedCode {
  std::optional<std::string> code;
  std::size_t close = 0;
};

std::optional<BracketedCode> bracketed_code(std::string_view raw) {
  const auto open = decorated_code_start(raw);
  if (!open) return std::nullopt;
  const auto close = raw.find(']', *open + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view code = trim(raw.substr(*open + 1, close - *open - 1));
  return BracketedCode{code.empty() ? std::nullopt : std::optional<std::string>(code), close};
}

std::optional<std::string> request_id_from_text(std::string_view raw) {
  const auto marker = raw.find(kRequestIdMarker);
  if (marker == std::string_view::npos) return std::nullopt;
  const auto start = marker + kRequestIdMarker.size();
  const auto close = raw.find(')', start);
  if (close == std::string_view::npos) return std::nullopt;
  return sanitize_request_id(raw.substr(start, close - start));
}

// The service's message: the text after the decoration's "]", without the
// request id decoration.
std::optional<std::string> message_from_text(std::string_view raw, std::size_t close) {
  std::string_view message = trim(raw.substr(close + 1));
  if (const auto marker = message.find(kRequestIdMarker); marker != std::string_view::npos) {
    message = trim(message.substr(0, marker));
  }
  if (message.empty()) return std::nullopt;
  return std::string(message);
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

AgentErrorInfo build_agent_error(const CliError& error,
                                 std::optional<std::string_view> last_request_id) {
  const int exit_code = cli_error_exit_code(error);
  const std::string_view raw = error.text() ? std::string_view(*error.text()) : std::string_view();

  const auto status = status_from_text(raw);
  const auto bracket = bracketed_code(raw);
  const std::optional<std::string> code = bracket ? bracket->code : std::nullopt;
  auto request_id = request_id_from_text(raw);
  const bool decorated = status || code || request_id;
  const auto message = decorated && bracket ? message_from_text(raw, bracket->close) : std::nullopt;

  if (!request_id && status && last_request_id &&
      raw.find(kRequestIdMarker) == std::string_view::npos) {
    request_id = sanitize_request_id(*last_request_id);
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
      key += platform::ascii_lower(c);
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      key += c;
    }
  }
  return key;
}

}  // namespace zib::agent
