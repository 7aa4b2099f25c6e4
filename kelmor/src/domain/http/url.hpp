#pragma once

// A small absolute-URL reader and writer for the drive endpoints: scheme and
// host are lower-cased, a default port is dropped, dot segments of the path
// are resolved, and relative paths join below a base as browsers do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

struct Url {
  std::string scheme;    // lower case
  std::string username;
  std::string password;
  std::string host;      // lower case; IPv6 in brackets
  std::optional<std::uint16_t> port;  // absent when default or not given
  std::string path;      // begins with "/" for http and https
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  std::string to_string() const;
  // "host" or "host:port" as sent in the Host header.
  std::string authority() const;
  bool operator==(const Url&) const = default;
};

// The port a scheme implies: 80 for http, 443 for https.
std::optional<std::uint16_t> default_port(std::string_view scheme);

// Reads an absolute URL; the error names what is wrong.
platform::Expected<Url, std::string> parse_url(std::string_view text);

// The relative reference (a path with an optional query) resolved against
// `base`.
platform::Expected<Url, std::string> join_url(const Url& base, std::string_view relative);

// True for "localhost" in any letter case, IPv4 addresses 127.x.x.x and ::1.
bool is_loopback_host(std::string_view host);

// Same scheme, host and effective port.
bool same_origin(const Url& a, const Url& b);

}  // namespace zib::kelmor::domain
