/*
 * Splits a URI authority into host and optional port, checking the characters of each part on the
 * way. A leading bracket selects the IP literal path, where the host ends at the closing bracket;
 * otherwise it ends at the first colon. Both paths leave a remainder that is either empty or a
 * colon with the port, and one shared ending handles it. Nothing is decoded or changed in case.
 */
#include "mcp/authority.hpp"

namespace zib::mcp {
namespace {

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_reg_name_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-': case '.': case '_': case '~':                       // unreserved
    case '!': case '$': case '&': case '\'': case '(': case ')':  // sub-delims
    case '*': case '+': case ',': case ';': case '=':
      return true;
    default:
      return false;
  }
}

// A registered name or IPv4 address, with percent escapes.
bool is_reg_name(std::string_view host) {
  for (std::size_t i = 0; i < host.size(); ++i) {
    if (host[i] == '%') {
      // Both hex digits must lie inside the text: "%4" fails on length, "%41" passes and the index
      // skips over its digits.
      if (i + 2 >= host.size() || !is_hex_digit(host[i + 1]) || !is_hex_digit(host[i + 2])) {
        return false;
      }
      i += 2;
    } else if (!is_reg_name_char(host[i])) {
      return false;
    }
  }
  // An empty host passes too, so ":80" yields an empty host with port 80.
  return true;
}

// Inside the brackets: hex digits, ":" and "." (IPv6 with an optional
// IPv4 tail), or a "v" future form.
bool is_ip_literal_body(std::string_view body) {
  if (body.empty()) return false;
  if (body.front() == 'v' || body.front() == 'V') {
    for (const char c : body.substr(1)) {
      if (!is_reg_name_char(c) && c != ':') return false;
    }
    return true;
  }
  for (const char c : body) {
    if (!is_hex_digit(c) && c != ':' && c != '.') return false;
  }
  return body.find(':') != std::string_view::npos;
}

// Digits only; an empty text is no port, more than 65535 is a fault.
bool read_port(std::string_view text, std::optional<std::uint16_t>& port) {
  if (text.empty()) {
    port.reset();
    return true;
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Tested after every digit, so the value never exceeds 655359 before it is refused and cannot
    // overflow however long the text is. Leading zeros are accepted: "0080" is 80.
    if (value > 65535) return false;
  }
  port = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

std::optional<Authority> parse_authority(std::string_view text) {
  Authority authority;
  std::string_view rest;
  if (!text.empty() && text.front() == '[') {
    // For "[::1]:80" the bracket closes at index 4, the body is "::1", the host "[::1]" and the
    // remainder ":80".
    const auto close = text.find(']');
    if (close == std::string_view::npos || !is_ip_literal_body(text.substr(1, close - 1))) {
      return std::nullopt;
    }
    authority.host = std::string(text.substr(0, close + 1));
    rest = text.substr(close + 1);
  } else {
    const auto colon = text.find(':');
    // With no colon the count is npos, which makes the whole text the host.
    const auto host = text.substr(0, colon);
    if (!is_reg_name(host)) return std::nullopt;
    authority.host = std::string(host);
    rest = colon == std::string_view::npos ? std::string_view() : text.substr(colon);
  }
  if (rest.empty()) return authority;
  // The colon test matters after a bracketed host, where "[::1]x" would otherwise lose its "x"
  // unnoticed.
  if (rest.front() != ':' || !read_port(rest.substr(1), authority.port)) return std::nullopt;
  return authority;
}

}  // namespace zib::mcp
