#include "platform/http/proxy.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "platform/env/environment.hpp"

namespace zib::platform {
namespace {

TEST(Proxy, LoopbackHosts) {
  for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.255.1.9", "::1", "[::1]",
                           "[0:0:0:0:0:0:0:1]"}) {
    EXPECT_TRUE(is_loopback_host(host)) << host;
  }
  for (const char* host : {"", "example.com", "proxied.localhost", "localhost.example", "128.0.0.1",
                           "10.0.0.1", "[::2]", "::ffff:127.0.0.1"}) {
    EXPECT_FALSE(is_loopback_host(host)) << host;
  }
}

TEST(Proxy, HostOfAUrl) {
  struct Case {
    const char* url;
    const char* host;
  };
  for (const Case& c : {Case{"https://bucket.zib.example.com/key?x=1", "bucket.zib.example.com"},
                        Case{"http://127.0.0.1:8080/p", "127.0.0.1"},
                        Case{"http://user:pw@Host.Example:81", "Host.Example"},
                        Case{"http://[::1]:9000/", "[::1]"}, Case{"http://host#frag", "host"},
                        Case{"no-scheme/path", ""}}) {
    EXPECT_EQ(url_host(c.url), c.host) << c.url;
  }
}

TEST(Proxy, SettingsFromTheEnvironment) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> variables;
    const char* url;
    const char* proxy;
    const char* no_proxy;
  };
  const std::vector<Case> cases = {
      {"nothing set", {}, "https://svc.example/x", "", ""},
      {"https prefers lower case", {{"https_proxy", "http://lower:1"}, {"HTTPS_PROXY", "http://upper:1"}},
       "https://svc.example/x", "http://lower:1", ""},
      {"https upper case", {{"HTTPS_PROXY", "http://upper:1"}}, "HTTPS://svc.example/x", "http://upper:1", ""},
      {"http ignores https_proxy", {{"https_proxy", "http://s:1"}, {"http_proxy", "http://p:1"}},
       "http://svc.example/x", "http://p:1", ""},
      {"all_proxy fallback", {{"ALL_PROXY", "socks5://s:1080"}}, "https://svc.example/x", "socks5://s:1080", ""},
      {"empty counts as unset", {{"https_proxy", ""}, {"all_proxy", "http://all:1"}}, "https://svc.example/x",
       "http://all:1", ""},
      {"no_proxy passed on", {{"http_proxy", "http://p:1"}, {"NO_PROXY", ".internal,svc.example"}},
       "http://svc.example/x", "http://p:1", ".internal,svc.example"},
      {"loopback never proxied", {{"http_proxy", "http://p:1"}, {"all_proxy", "http://a:1"}},
       "http://localhost:8080/x", "", ""},
  };
  const char* all_names[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                             "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<env::EnvGuard> guards;
    for (const char* name : all_names) {
      const char* value = nullptr;
      for (const auto& [given, given_value] : c.variables) {
        if (std::string_view(given) == name) value = given_value;
      }
      guards.push_back(value == nullptr ? env::EnvGuard::unset(name) : env::EnvGuard::set(name, value));
    }
    const ProxySettings settings = proxy_settings_for(c.url);
    EXPECT_EQ(settings.proxy, c.proxy);
    EXPECT_EQ(settings.no_proxy, c.no_proxy);
  }
}

}  // namespace
}  // namespace zib::platform
