#pragma once

// The parser of absolute URLs: it finds scheme, userinfo, host and port and
// keeps the port digits and the path as written, so that the object-storage
// client can swap the host and write the URL back unchanged. The drive client
// normalises the parse further (normalized_url.hpp).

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
