#pragma once

// The proxy for a URL, chosen from the environment the way command-line
// tools usually do:
//   https URLs: https_proxy, then HTTPS_PROXY;
//   http URLs:  http_proxy, then HTTP_PROXY;
//   when those give none: all_proxy, then ALL_PROXY;
//   no_proxy, then NO_PROXY: a comma list of hosts or domains that go
//   direct ("*" for all).
// Empty values count as unset. A loopback host never goes through a proxy.
// The upper-case HTTP_PROXY is honoured as well. A CGI program would get that
// variable from a client's "Proxy:" request header; this program never runs
// as one, so the usual caution there does not apply.

#include <string>
#include <string_view>

namespace zib::platform {

struct ProxySettings {
  std::string proxy;     // the proxy URL; empty: connect directly
  std::string no_proxy;  // the bypass list handed to the transport as is
};

// True for "localhost" in any letter case, IPv4 addresses 127.x.x.x and the
// IPv6 address ::1 (with or without brackets); names that merely resolve to
// a loopback address do not count.
bool is_loopback_host(std::string_view host);

// The host part of an absolute URL (brackets of an IPv6 literal kept), or
// empty when there is none.
std::string url_host(std::string_view url);

// Reads the environment for the proxy that applies to `url`.
ProxySettings proxy_settings_for(std::string_view url);

}  // namespace zib::platform
