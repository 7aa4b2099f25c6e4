#pragma once

// A small parser for the absolute http and https URLs the object-storage
// client builds: enough to find the host, swap it, and write the URL back.

#include <optional>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"

namespace zib::infra {

struct ParsedUrl {
  std::string scheme;    // lower case
  std::string userinfo;  // without "@", empty when absent
  std::string host;      // lower case; IPv6 literals keep their brackets
  std::optional<std::string> port;  // the digits after ":", when given
  std::string rest;      // path, query and fragment as written ("" or "/...")

  // The URL written back; a host change keeps everything else.
  std::string to_string() const;
};

// Fails with a short description of the fault: "relative URL without a base",
// "empty host", "invalid port number", "invalid IPv6 address".
platform::Expected<ParsedUrl, std::string> parse_url(std::string_view text);

// The host name of a URL without port or brackets; empty when it has none.
std::string url_host_name(const ParsedUrl& url);

}  // namespace zib::infra
