// The one URL parser (what the object-storage client sends: port digits and
// path as written) and the drive's normalising step over it.

#include <gtest/gtest.h>

#include "infra/client_core/normalized_url.hpp"
#include "infra/client_core/url.hpp"

namespace zib::infra {
namespace {

TEST(UrlParse, KeepsPortAndPathAsWritten) {
  struct Case {
    std::string text, scheme, userinfo, host;
    std::optional<std::string> port;
    std::string rest, written;
  } cases[] = {
      {"HTTPS://Bucket.Example.COM:443/a/./b/../c?x=1#f", "https", "", "bucket.example.com", "443",
       "/a/./b/../c?x=1#f", "https://bucket.example.com:443/a/./b/../c?x=1#f"},
      {"http://u:p@h:8080", "http", "u:p", "h", "8080", "", "http://u:p@h:8080"},
      {"http://[::1]:9000/k", "http", "", "[::1]", "9000", "/k", "http://[::1]:9000/k"},
      {"http://h:/k", "http", "", "h", std::nullopt, "/k", "http://h/k"},
      {"https://h?q", "https", "", "h", std::nullopt, "?q", "https://h?q"},
  };
  for (const Case& c : cases) {
    const auto url = parse_url(c.text);
    // The streamed message is evaluated just when the assertion fails, so error() is not asked of
    // a successful result.
    ASSERT_TRUE(url) << c.text << ": " << url.error();
    EXPECT_EQ(url->scheme, c.scheme) << c.text;
    EXPECT_EQ(url->userinfo, c.userinfo) << c.text;
    EXPECT_EQ(url->host, c.host) << c.text;
    EXPECT_EQ(url->port, c.port) << c.text;
    EXPECT_EQ(url->rest, c.rest) << c.text;
    EXPECT_EQ(url->to_string(), c.written) << c.text;
  }
  // The host field keeps the brackets of an IPv6 literal; url_host_name takes them off.
  EXPECT_EQ(url_host_name(*parse_url("http://[::1]:9000/")), "::1");
}

// The slashes are required here, so `http:h` counts as relative, although the normalising parser
// accepts `https:h/p`. Port 65536 is one above the 16-bit maximum, and `000080` is refused even
// though its value would fit.
TEST(UrlParse, NamesTheFault) {
  struct Case {
    std::string text, fault;
  } cases[] = {
      {"bucket.example.com/k", "relative URL without a base"}, {"1http://h", "relative URL without a base"},
      {"http:h", "relative URL without a base"},               {"http://:80/k", "empty host"},
      {"http://u@/k", "empty host"},                           {"http://h:65536", "invalid port number"},
      {"http://h:8a", "invalid port number"},                  {"http://h:000080", "invalid port number"},
      {"http://[::1/k", "invalid IPv6 address"},               {"http://[::1]x/k", "invalid IPv6 address"},
  };
  for (const Case& c : cases) {
    const auto url = parse_url(c.text);
    ASSERT_FALSE(url) << c.text;
    EXPECT_EQ(url.error(), c.fault) << c.text;
  }
}

TEST(NormalizedUrl, DropsDefaultPortsAndResolvesDotSegments) {
  struct Case {
    std::string text, written, authority;
  } cases[] = {
      {"HTTPS://Bucket.Example.COM:443/a/./b/../c?x=1#f", "https://bucket.example.com/a/c?x=1#f",
       "bucket.example.com"},
      {"http://h:80", "http://h/", "h"},
      {"http://h:8443/p", "http://h:8443/p", "h:8443"},
      {"https://h:80/p", "https://h:80/p", "h:80"},
      {"https://h/a/b/..", "https://h/a/", "h"},
      {"https://h/a/%2E/b/%2e%2E/../c/.", "https://h/c/", "h"},
      {"https://h/../..", "https://h/", "h"},
      {"https://u:p@h/p", "https://u:p@h/p", "h"},
      {"  \t https://h/p \n", "https://h/p", "h"},
      {"https:h/p", "https://h/p", "h"},
      {"http:/h/p", "http://h/p", "h"},
      {"http:\\\\h/p", "http://h/p", "h"},
      {"ftp://h:21/", "ftp://h/", "h"},
  };
  for (const Case& c : cases) {
    const auto url = parse_normalized_url(c.text);
    ASSERT_TRUE(url) << c.text << ": " << url.error();
    EXPECT_EQ(url->to_string(), c.written) << c.text;
    EXPECT_EQ(url->authority(), c.authority) << c.text;
  }
  // Here the pieces are separate: the port is a number, and query and fragment are held without
  // their `?` and `#`.
  const auto parts = parse_normalized_url("https://user:secret@h:444/p?q=1#frag");
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->username, "user");
  EXPECT_EQ(parts->password, "secret");
  EXPECT_EQ(parts->port, std::optional<std::uint16_t>(444));
  EXPECT_EQ(parts->path, "/p");
  EXPECT_EQ(parts->query, std::optional<std::string>("q=1"));
  EXPECT_EQ(parts->fragment, std::optional<std::string>("frag"));
}

// Missing slashes are made good for `https:h/p` but not for `foo:bar`. A percent escape in the
// host is refused rather than decoded.
TEST(NormalizedUrl, RefusesWhatTheParserRefusesAndForbiddenHostCharacters) {
  for (const char* text : {"example.com", "foo:bar", "https://", "https://h:99999", "https://h%41/",
                                 "https://h^x/", "https://a<b/"}) {
    EXPECT_FALSE(parse_normalized_url(text)) << text;
  }
  EXPECT_EQ(parse_normalized_url("https://h%41/").error(), "invalid host");
}

// A relative path replaces what follows the last slash of the base path, so the closing slash of
// `/auth/` matters. `../v1/../up` climbs to the root, enters and leaves `v1`, and ends at `/up`.
TEST(NormalizedUrl, JoinsBelowTheBaseAndComparesOrigins) {
  const auto base = parse_normalized_url("http://127.0.0.1:8080/auth/");
  ASSERT_TRUE(base);
  struct Case {
    std::string relative, joined;
  } cases[] = {
      {"v1/oauth/token", "http://127.0.0.1:8080/auth/v1/oauth/token"},
      {"/v1/x?a=b", "http://127.0.0.1:8080/v1/x?a=b"},
      {"../v1/../up", "http://127.0.0.1:8080/up"},
  };
  for (const Case& c : cases) EXPECT_EQ(join_url(*base, c.relative)->to_string(), c.joined) << c.relative;
  // Without the closing slash `auth` itself is replaced, and the base's query and fragment are
  // dropped.
  const auto without_slash = parse_normalized_url("https://h/auth?x#y");
  ASSERT_TRUE(without_slash);
  EXPECT_EQ(join_url(*without_slash, "token")->to_string(), "https://h/token");

  // Both texts must parse, since the results are dereferenced unchecked. Scheme, host and port
  // decide; a written 443 equals the implied one, and the path does not count.
  const auto origin = [](std::string_view a, std::string_view b) {
    return same_origin(*parse_normalized_url(a), *parse_normalized_url(b));
  };
  EXPECT_TRUE(origin("https://H/a", "https://h:443/b"));
  EXPECT_FALSE(origin("https://h", "http://h"));
  EXPECT_FALSE(origin("https://h", "https://h:8443"));
  EXPECT_FALSE(origin("https://a.h", "https://b.h"));
}

}  // namespace
}  // namespace zib::infra
