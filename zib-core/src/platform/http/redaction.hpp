#pragma once

// Redaction of secrets in the text of an HTTP exchange, for diagnostics.
// Whatever these functions return may be shown to a user or written to a log.

#include <string>
#include <string_view>
#include <vector>

namespace zib::platform {

// The text that stands in for a removed secret.
inline constexpr std::string_view kRedacted = "[REDACTED]";

// True for header fields whose values are secrets: Authorization,
// Proxy-Authorization, X-Zib-Signature, Cookie, Set-Cookie, and any name
// containing "security-token" (letter case ignored).
bool is_secret_header(std::string_view name);

// Free text with its secrets replaced: the token after "Bearer", the values
// of URL query parameters whose names contain "signature", "credential" or
// "token" (which covers "security-token"), and the password of a URL's
// user information (mask_url_passwords, platform/text/url_password.hpp).
std::string redact_text(std::string_view text);

// The text with every occurrence of each of `values` (the secrets a request
// carried, which an answer may echo) replaced by `mask`; empty values are
// skipped.
std::string mask_values(std::string_view text, const std::vector<std::string>& values,
                        std::string_view mask = kRedacted);

// The secrets one request header field carries, which an answer may echo
// under any name: for a secret header its whole value, the signature inside
// it ("Signature=<hex>") and the token after "Bearer"; nothing for any other
// field.
std::vector<std::string> secrets_of_header(std::string_view name, std::string_view value);

// secrets_of_header of a "Name: value" line of an exchange; nothing for any
// other line.
std::vector<std::string> secrets_of_debug_line(std::string_view line);

// One line of an exchange: a header field "Name: value" of a secret header
// keeps only its name; any other line goes through redact_text.
std::string redact_debug_line(std::string_view line);

}  // namespace zib::platform
