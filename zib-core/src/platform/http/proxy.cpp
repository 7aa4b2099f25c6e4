/*
 * Picks the proxy for a URL from environment variables. The URL's host is cut out first; a
 * loopback host ends the search with empty settings, otherwise the scheme chooses which variables
 * are read.
 */
#include "platform/http/proxy.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <initializer_list>
#include <optional>

#include "platform/env/environment.hpp"
#include "platform/text/ascii_case.hpp"

namespace zib::platform {

namespace {

std::string url_scheme(std::string_view url) {
  const std::size_t separator = url.find("://");
  return separator == std::string_view::npos ? std::string() : ascii_lower(url.substr(0, separator));
}

// The first of the variables that is set to a non-empty value.
std::string first_set(std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    std::optional<std::string> value = env::get(name);
    if (value && !value->empty()) return *value;
  }
  return {};
}

}  // namespace

bool is_loopback_host(std::string_view host) {
  if (ascii_lower(host) == "localhost") return true;
  std::string bare(host);
  // inet_pton takes no brackets, so [::1], as url_host returns it, is reduced to ::1.
  if (bare.size() >= 2 && bare.front() == '[' && bare.back() == ']') {
    bare = bare.substr(1, bare.size() - 2);
  }
  in_addr v4{};
  if (inet_pton(AF_INET, bare.c_str(), &v4) == 1) {
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, bare.c_str(), &v6) == 1) {
    return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
  }
  return false;
}

std::string url_host(std::string_view url) {
  const std::size_t separator = url.find("://");
  if (separator == std::string_view::npos) return {};
  std::string_view authority = url.substr(separator + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  const std::size_t at_sign = authority.rfind('@');
  if (at_sign != std::string_view::npos) authority = authority.substr(at_sign + 1);
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    return close == std::string_view::npos ? std::string() : std::string(authority.substr(0, close + 1));
  }
  return std::string(authority.substr(0, authority.find(':')));
}

ProxySettings proxy_settings_for(std::string_view url) {
  ProxySettings settings;
  // Returned before any variable is read, so no_proxy stays empty too.
  if (is_loopback_host(url_host(url))) return settings;
  const std::string scheme = url_scheme(url);
  if (scheme == "https") {
    settings.proxy = first_set({"https_proxy", "HTTPS_PROXY"});
  } else if (scheme == "http") {
    settings.proxy = first_set({"http_proxy", "HTTP_PROXY"});
  }
  // Also serves other schemes and URLs without one, for which proxy is still empty.
  if (settings.proxy.empty()) settings.proxy = first_set({"all_proxy", "ALL_PROXY"});
  settings.no_proxy = first_set({"no_proxy", "NO_PROXY"});
  return settings;
}

}  // namespace zib::platform
