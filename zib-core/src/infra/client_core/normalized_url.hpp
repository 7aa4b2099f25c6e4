#pragma once

// The normalised form of a URL that the drive client reads its endpoints in:
// the parse of url.hpp, then the scheme's default port dropped, the path's dot
// segments resolved, userinfo, query and fragment taken apart, and relative
// paths joined below a base as browsers do. The object-storage client keeps
// the parse as written instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "infra/client_core/url.hpp"
#include "platform/base/expected.hpp"

namespace zib::infra {

struct NormalizedUrl {
  std::string scheme;    // lower case
  std::string username;
  std::string password;
  std::string host;      // lower case; IPv6 in brackets
  std::optional<std::uint16_t> port;  // absent when default or not given
  std::string path;      // begins with "/"
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  std::string to_string() const;
  // "host" or "host:port" as sent in the Host header.
  std::string authority() const;
  bool operator==(const NormalizedUrl&) const = default;
};

// The port a scheme implies: 80 for http and ws, 443 for https and wss, 21
// for ftp.
std::optional<std::uint16_t> default_port(std::string_view scheme);

// Reads text the way a browser's address bar does before the parse (blanks
// and control characters at either end dropped, "http:host" and "http:/host"
// read as "http://host" for the schemes with a default port), parses it and
// normalises it.
platform::Expected<NormalizedUrl, std::string> parse_normalized_url(std::string_view text);

// The relative reference (a path with an optional query) resolved against
// `base`.
platform::Expected<NormalizedUrl, std::string> join_url(const NormalizedUrl& base, std::string_view relative);

// Same scheme, host and effective port.
bool same_origin(const NormalizedUrl& a, const NormalizedUrl& b);

}  // namespace zib::infra
