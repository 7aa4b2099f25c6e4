/*
 * Checks who may talk to the local MCP HTTP server. Each request goes through the check helper,
 * which authorizes it against a state made of the token and port 8080 and turns the verdict into
 * an optional rejection, empty when the request is accepted. The tables vary one header at a time
 * while the others stay valid, so the rejection points at the header under test. Further tests
 * cover the order of the checks, the HTTP answer for each rejection and the rule for the listening
 * address.
 */
#include "mcp/http_security.hpp"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "mcp/socket_address.hpp"

namespace zib::mcp {
namespace {

constexpr const char* kToken = "Sx3kqZ0oP7yW1bD4nQ8rT5uV2cE6fG9hJ0aL3mN5pRs";
const std::string kGoodAuth = std::string("Bearer ") + kToken;

using Rejection = std::optional<McpHttpRejection>;

// Builds a new state for every request, so no case can affect the next one.
Rejection check(const McpHttpHeaders& headers) {
  const HttpSecurityState state(kToken, 8080);
  const auto verdict = authorize_mcp_http_request(state, headers);
  if (verdict) return std::nullopt;
  return verdict.error();
}

// Carries a valid token and no Origin, so only the Host can cause a rejection. It also shows that
// a request without an Origin is accepted.
McpHttpHeaders with_host(std::string host) {
  return {{"Host", std::move(host)}, {"Authorization", kGoodAuth}};
}

TEST(HttpSecurityStateTest, KeepsOnlyTheDigestOfTheToken) {
  const HttpSecurityState state(kToken, 1234);
  EXPECT_EQ(state.port(), 1234);
  // 32 bytes is a raw SHA-256 digest; written in hexadecimal it would be 64.
  EXPECT_EQ(state.token_sha256().size(), 32u);
  EXPECT_EQ(state.token_sha256().find(kToken), std::string::npos);
}

TEST(AuthorizeMcpHttpRequestTest, HostHeader) {
  // A value that cannot be read as host and port is malformed; one that reads well but names
  // another host or port is not allowed. The port is compared as a number, so 08080 equals 8080,
  // while 99999 is above 65535 and malformed. Names are compared as text apart from letter case:
  // 127.1 is not expanded and %74 is not decoded to "t".
  const struct {
    const char* host;
    Rejection want;
  } cases[] = {
      {"127.0.0.1:8080", std::nullopt},
      {"localhost:8080", std::nullopt},
      {"LOCALHOST:8080", std::nullopt},
      {"LocalHost:08080", std::nullopt},
      {"127.0.0.1", McpHttpRejection::MalformedHost},
      {"127.0.0.1:", McpHttpRejection::MalformedHost},
      {"user@127.0.0.1:8080", McpHttpRejection::MalformedHost},
      {"127.0.0.1:99999", McpHttpRejection::MalformedHost},
      {"127.0.0.1:80a", McpHttpRejection::MalformedHost},
      {"127.0.0.1:8080/x", McpHttpRejection::MalformedHost},
      {"127.0.0.1 :8080", McpHttpRejection::MalformedHost},
      {"127.0.0.1:8080:1", McpHttpRejection::MalformedHost},
      {"caf\xc3\xa9:8080", McpHttpRejection::MalformedHost},
      {"", McpHttpRejection::MalformedHost},
      {"localhost:8081", McpHttpRejection::HostNotAllowed},
      {"127.1:8080", McpHttpRejection::HostNotAllowed},
      {"127.0.0.2:8080", McpHttpRejection::HostNotAllowed},
      {"[::1]:8080", McpHttpRejection::HostNotAllowed},
      {"evil.example:8080", McpHttpRejection::HostNotAllowed},
      {"localhost.:8080", McpHttpRejection::HostNotAllowed},
      {"localhos%74:8080", McpHttpRejection::HostNotAllowed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(check(with_host(c.host)), c.want);
  }
  // An absent Host and an empty one differ: the empty one is malformed.
  EXPECT_EQ(check({{"Authorization", kGoodAuth}}), McpHttpRejection::MissingHost);
  // Header names ignore case, so these two count as a repeated Host. That is refused even though
  // both values are the same and valid.
  EXPECT_EQ(check({{"host", "127.0.0.1:8080"}, {"HOST", "127.0.0.1:8080"}, {"Authorization", kGoodAuth}}),
            McpHttpRejection::MalformedHost);
}

TEST(AuthorizeMcpHttpRequestTest, OriginHeader) {
  // The scheme must be lower case, while the host may be in either case. The port must be written
  // out, and nothing may follow it, not even a slash. Unlike Host, an Origin that cannot be read
  // has no rejection of its own.
  const struct {
    const char* origin;
    Rejection want;
  } cases[] = {
      {"http://localhost:8080", std::nullopt},
      {"http://127.0.0.1:8080", std::nullopt},
      {"http://LOCALHOST:8080", std::nullopt},
      {"http://localhost:8080/", McpHttpRejection::OriginNotAllowed},
      {"https://localhost:8080", McpHttpRejection::OriginNotAllowed},
      {"HTTP://localhost:8080", McpHttpRejection::OriginNotAllowed},
      {"null", McpHttpRejection::OriginNotAllowed},
      {"", McpHttpRejection::OriginNotAllowed},
      {"http://localhost", McpHttpRejection::OriginNotAllowed},
      {"http://localhost:8081", McpHttpRejection::OriginNotAllowed},
      {"http://a@localhost:8080", McpHttpRejection::OriginNotAllowed},
      {"http://localhost:8080?x", McpHttpRejection::OriginNotAllowed},
      {"http://evil.example:8080", McpHttpRejection::OriginNotAllowed},
      {"http://[::1]:8080", McpHttpRejection::OriginNotAllowed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.origin);
    EXPECT_EQ(check({{"Host", "127.0.0.1:8080"}, {"Origin", c.origin}, {"Authorization", kGoodAuth}}),
              c.want);
  }
  // Either Origin alone would pass; the repetition is what gets refused.
  EXPECT_EQ(check({{"Host", "127.0.0.1:8080"}, {"Origin", "http://localhost:8080"},
                   {"Origin", "http://localhost:8080"}, {"Authorization", kGoodAuth}}),
            McpHttpRejection::OriginNotAllowed);
}

TEST(AuthorizeMcpHttpRequestTest, BearerToken) {
  const std::string token = kToken;
  // The scheme ignores case, and spaces or tabs around the token are skipped, but a control byte
  // is not. The token must match in full: one character less, one more, or the same 43 characters
  // with the last "s" turned into "t" are all refused.
  const struct {
    std::string authorization;
    Rejection want;
  } cases[] = {
      {"Bearer " + token, std::nullopt},
      {"BEARER " + token, std::nullopt},
      {"bEaReR \t " + token + " ", std::nullopt},
      {"Bearer", McpHttpRejection::BearerRequired},
      {"Bearer " + token + " extra", McpHttpRejection::BearerRequired},
      {"Basic " + token, McpHttpRejection::BearerRequired},
      {"Bearer " + token.substr(1), McpHttpRejection::BearerRequired},
      {"Bearer " + token + "x", McpHttpRejection::BearerRequired},
      {"Bearer " + token.substr(0, 42) + "t", McpHttpRejection::BearerRequired},
      {token, McpHttpRejection::BearerRequired},
      {"", McpHttpRejection::BearerRequired},
      {"Bearer \x01" + token, McpHttpRejection::BearerRequired},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.authorization);
    EXPECT_EQ(check({{"Host", "127.0.0.1:8080"}, {"Authorization", c.authorization}}), c.want);
  }
  EXPECT_EQ(check({{"Host", "127.0.0.1:8080"}}), McpHttpRejection::BearerRequired);
  EXPECT_EQ(check({{"Host", "127.0.0.1:8080"}, {"authorization", kGoodAuth}}), std::nullopt);
  // Two Authorization headers are refused even when both hold the right token.
  EXPECT_EQ(check({{"Host", "127.0.0.1:8080"}, {"Authorization", kGoodAuth}, {"Authorization", kGoodAuth}}),
            McpHttpRejection::BearerRequired);
}

// Host is checked first, then Origin, then the token.
TEST(AuthorizeMcpHttpRequestTest, FirstFailingStepDecides) {
  // Every request here also fails a later check, so the answer shows which one came first. This
  // one has a foreign Host, a bad Origin and no token, and the Host decides.
  EXPECT_EQ(check({{"Host", "evil:8080"}, {"Origin", "null"}}), McpHttpRejection::HostNotAllowed);
  EXPECT_EQ(check({{"Host", "127.0.0.1"}}), McpHttpRejection::MalformedHost);
  EXPECT_EQ(check({{"Origin", "null"}}), McpHttpRejection::MissingHost);
  EXPECT_EQ(check({{"Host", "127.0.0.1:8080"}, {"Origin", "null"}}), McpHttpRejection::OriginNotAllowed);
}

TEST(McpHttpRejectionResponseTest, StatusesAndBodies) {
  // A Host that is absent or unreadable is a bad request (400), a readable but unwanted Host or
  // Origin is forbidden (403), and a token problem asks for authentication (401).
  const struct {
    McpHttpRejection rejection;
    int status;
    const char* body;
  } cases[] = {
      {McpHttpRejection::MissingHost, 400, "missing Host header"},
      {McpHttpRejection::MalformedHost, 400, "malformed Host header"},
      {McpHttpRejection::HostNotAllowed, 403, "Host is not allowed"},
      {McpHttpRejection::OriginNotAllowed, 403, "Origin is not allowed"},
      {McpHttpRejection::BearerRequired, 401, "Bearer credential required"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto answer = mcp_http_rejection_response(c.rejection);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body, c.body);
    EXPECT_EQ(answer.content_type, "text/plain; charset=utf-8");
    // HTTP requires a 401 answer to name the scheme the client should use. The other answers carry
    // no extra header.
    if (c.status == 401) {
      ASSERT_EQ(answer.headers.size(), 1u);
      EXPECT_EQ(answer.headers[0].name, "WWW-Authenticate");
      EXPECT_EQ(answer.headers[0].value, "Bearer");
    } else {
      EXPECT_TRUE(answer.headers.empty());
    }
  }
}

TEST(RequireLoopbackV4Test, OnlyTheIpv4LoopbackAddress) {
  for (const char* ip : {"127.0.0.1"}) EXPECT_TRUE(require_loopback_v4({ip, 0}));
  for (const char* ip : {"0.0.0.0", "127.0.0.2", "localhost", "::1", "", "127.1", "192.168.1.1"}) {
    SCOPED_TRACE(ip);
    const auto refused = require_loopback_v4({ip, 8080});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, platform::IoErrorKind::InvalidInput);
    EXPECT_EQ(refused.error().message, "MCP SSE only supports 127.0.0.1");
  }
}

}  // namespace
}  // namespace zib::mcp
