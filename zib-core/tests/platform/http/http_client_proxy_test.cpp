// Proxies come from the environment. The "proxy" here is a second fake
// service: a request sent through it arrives in absolute form and is
// answered by the proxy itself. Names under .localhost resolve to the
// loopback address without DNS, yet are not loopback hosts, so they are
// proxied unless no_proxy says otherwise.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "client_test_support.hpp"
#include "platform/env/environment.hpp"
#include "platform/http/http_client.hpp"

namespace zib::platform {
namespace {

using namespace test_support;

// Runs a table of environment settings through real clients and tells from the answer's body and
// the request counts of two fake services whether the proxy was used. For each case the variables
// in this list are fixed first, those the case names to its values and the others to unset, so
// settings of the machine cannot change the outcome. The client is built and used while those
// guards are held.
const std::vector<std::string> kProxyVariables = {"http_proxy", "HTTP_PROXY",  "https_proxy", "HTTPS_PROXY",
                                                  "all_proxy",  "ALL_PROXY",   "no_proxy",    "NO_PROXY"};

TEST(HttpClientProxy, EnvironmentDecidesWhetherTheProxyIsUsed) {
  FakeHttpService target;
  FakeHttpService proxy;
  target.on("GET", "/p", [](const RecordedRequest&) { return FakeResponse{200, {}, "direct"}; });
  // Matches any path, because a proxied request arrives with the whole URL where a direct one has
  // just "/p".
  proxy.on("GET", ".*", [](const RecordedRequest&) { return FakeResponse{200, {}, "via proxy"}; });
  // Carries the target's real port, so a request that skips the proxy is answered too and a wrong
  // choice shows up as the wrong body.
  const std::string named_url = "http://proxied.localhost:" + std::to_string(target.port()) + "/p";
  const std::string loopback_url = target.base_url() + "/p";

  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> variables;
    std::string url;
    bool proxied;
  };
  const std::string proxy_url = proxy.base_url();
  const std::vector<Case> cases = {
      {"http_proxy", {{"http_proxy", proxy_url}}, named_url, true},
      {"upper-case HTTP_PROXY", {{"HTTP_PROXY", proxy_url}}, named_url, true},
      {"all_proxy as fallback", {{"all_proxy", proxy_url}}, named_url, true},
      {"https_proxy is not for http", {{"https_proxy", proxy_url}}, named_url, false},
      {"no_proxy names the host", {{"http_proxy", proxy_url}, {"no_proxy", "other.example,proxied.localhost"}},
       named_url, false},
      {"no_proxy names the domain", {{"http_proxy", proxy_url}, {"NO_PROXY", "localhost"}}, named_url, false},
      {"no_proxy star", {{"http_proxy", proxy_url}, {"no_proxy", "*"}}, named_url, false},
      {"loopback address goes direct", {{"http_proxy", proxy_url}}, loopback_url, false},
      {"empty value counts as unset", {{"http_proxy", ""}}, named_url, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds the guards until the end of the pass. Declared before the client, they are also
    // released after it.
    std::vector<env::EnvGuard> guards;
    for (const std::string& name : kProxyVariables) {
      // The comparison is case-sensitive, so a case that sets HTTP_PROXY leaves http_proxy unset.
      const auto given = std::find_if(c.variables.begin(), c.variables.end(),
                                      [&](const auto& variable) { return variable.first == name; });
      // An empty value that is given is set as empty, not unset; the last case depends on this
      // difference.
      guards.push_back(given == c.variables.end() ? env::EnvGuard::unset(name)
                                                  : env::EnvGuard::set(name, given->second));
    }
    // Both services live through the whole table, so without clearing, the counts expected below
    // would add up over the cases.
    target.clear_log();
    proxy.clear_log();

    const HttpClient client(quick_options());
    HttpRequest request;
    request.url = c.url;
    auto response = client.send(request);

    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->body, c.proxied ? "via proxy" : "direct");
    EXPECT_EQ(proxy.request_count(), c.proxied ? 1u : 0u);
    EXPECT_EQ(target.request_count(), c.proxied ? 0u : 1u);
    if (c.proxied) {
      const RecordedRequest seen = proxy.requests().at(0);
      EXPECT_EQ(seen.path, c.url) << "a proxy gets the absolute URL";
    }
  }
}

}  // namespace
}  // namespace zib::platform
