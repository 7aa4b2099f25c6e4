/*
 * Splits an absolute URL into its parts and joins them again. parse_url cuts off the scheme, ends
 * the authority at the first slash, question mark or hash, removes the userinfo and last separates
 * host from port; to_string writes the parts in the same order. Scheme and host are lower-cased,
 * while the rest is stored without decoding or checks.
 */
#include "infra/client_core/url.hpp"

#include <algorithm>
#include <cctype>

#include "platform/text/ascii_case.hpp"

namespace zib::infra {

namespace {

bool valid_scheme(std::string_view scheme) {
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
  return std::all_of(scheme.begin(), scheme.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '+' || c == '-' || c == '.';
  });
}

bool valid_port(std::string_view digits) {
  // The length check keeps std::stoul in range: at most 99999 reaches it, and 65536 and above are
  // refused by value. No digits at all is valid.
  if (digits.size() > 5) return false;
  if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) return false;
  return digits.empty() || std::stoul(std::string(digits)) <= 65535;
}

}  // namespace

std::string ParsedUrl::to_string() const {
  std::string out = scheme + "://";
  if (!userinfo.empty()) out += userinfo + "@";
  out += host;
  if (port) out += ":" + *port;
  out += rest;
  return out;
}

platform::Expected<ParsedUrl, std::string> parse_url(std::string_view text) {
  const std::size_t colon = text.find("://");
  if (colon == std::string_view::npos || !valid_scheme(text.substr(0, colon))) {
    return platform::Unexpected(std::string("relative URL without a base"));
  }
  ParsedUrl url;
  url.scheme = platform::ascii_lower(text.substr(0, colon));
  std::string_view after = text.substr(colon + 3);
  const std::size_t authority_end = after.find_first_of("/?#");
  std::string_view authority = after.substr(0, authority_end);
  url.rest = authority_end == std::string_view::npos ? "" : std::string(after.substr(authority_end));
  // The last @ splits, so a@b@host gives userinfo a@b and host "host".
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    url.userinfo = std::string(authority.substr(0, at));
    authority = authority.substr(at + 1);
  }
  std::string_view host = authority;
  std::optional<std::string_view> port;
  // Colons inside an IPv6 literal are not port separators, so brackets are matched first:
  // [::1]:8080 gives host [::1] and port 8080.
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return platform::Unexpected(std::string("invalid IPv6 address"));
    host = authority.substr(0, close + 1);
    const std::string_view tail = authority.substr(close + 1);
    if (!tail.empty()) {
      if (tail.front() != ':') return platform::Unexpected(std::string("invalid IPv6 address"));
      port = tail.substr(1);
    }
  } else if (const std::size_t port_colon = authority.rfind(':'); port_colon != std::string_view::npos) {
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon + 1);
  }
  if (host.empty()) return platform::Unexpected(std::string("empty host"));
  if (port && !valid_port(*port)) return platform::Unexpected(std::string("invalid port number"));
  url.host = platform::ascii_lower(host);
  // A bare trailing colon is accepted but stored as no port, so to_string writes no colon for it.
  if (port && !port->empty()) url.port = std::string(*port);
  return url;
}

std::string url_host_name(const ParsedUrl& url) {
  if (url.host.size() >= 2 && url.host.front() == '[' && url.host.back() == ']') {
    return url.host.substr(1, url.host.size() - 2);
  }
  return url.host;
}

}  // namespace zib::infra
