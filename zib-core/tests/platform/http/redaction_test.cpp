#include "platform/http/redaction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zib::platform {
namespace {

struct RedactionCase {
  const char* input;
  const char* expected;
};

TEST(Redaction, DebugLines) {
  const RedactionCase cases[] = {
      // Secret header fields keep only their names, whatever the letter case.
      {"Authorization: ZIB4-HMAC-SHA256 Credential=AK/x, Signature=abc", "Authorization: [REDACTED]"},
      {"authorization:Basic dXNlcjpwYXNz", "authorization: [REDACTED]"},
      {"Proxy-Authorization: Basic cHJveHk6cHc=", "Proxy-Authorization: [REDACTED]"},
      {"X-Zib-Signature: 0123abcd", "X-Zib-Signature: [REDACTED]"},
      {"x-zib-security-token: tok", "x-zib-security-token: [REDACTED]"},
      {"X-Amz-Security-Token: tok", "X-Amz-Security-Token: [REDACTED]"},
      {"Cookie: a=1; b=2", "Cookie: [REDACTED]"},
      {"set-cookie: id=9; Path=/", "set-cookie: [REDACTED]"},
      // Other fields pass, except for the secrets inside them.
      {"X-Request-Id: 0A1B", "X-Request-Id: 0A1B"},
      {"X-Zib-Credential: AK/20240101/cn/zib/request", "X-Zib-Credential: AK/20240101/cn/zib/request"},
      {"X-Forward: Bearer abc.def-ghi", "X-Forward: Bearer [REDACTED]"},
      {"Location: https://h/o?X-Zib-Signature=s1&a=b", "Location: https://h/o?X-Zib-Signature=[REDACTED]&a=b"},
      // Request lines and notes.
      {"GET /b/k?x-zib-signature=abc&X-Zib-Security-Token=t%2B1&versionId=3 HTTP/1.1",
       "GET /b/k?x-zib-signature=[REDACTED]&X-Zib-Security-Token=[REDACTED]&versionId=3 HTTP/1.1"},
      {"Issue another request to this URL: 'http://h/p?X-Zib-Credential=AK%2Fd&token=zz#frag'",
       "Issue another request to this URL: 'http://h/p?X-Zib-Credential=[REDACTED]&token=[REDACTED]#frag'"},
      {"Connected to proxy http://user:pa55@proxy:3128 port", "Connected to proxy http://user:[REDACTED]@proxy:3128 port"},
      {"HTTP/1.1 200 OK", "HTTP/1.1 200 OK"},
      {"Trying 127.0.0.1:8080...", "Trying 127.0.0.1:8080..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redact_debug_line(c.input), c.expected) << c.input;
  }
}

TEST(Redaction, FreeText) {
  const RedactionCase cases[] = {
      {"token is Bearer abc123 and BEARER xyz", "token is Bearer [REDACTED] and BEARER [REDACTED]"},
      {"Bearer", "Bearer"},
      {"Bearer   ", "Bearer   "},
      {"unbearer abc", "unbearer abc"},
      {"?continuation-token=page2&max-keys=10", "?continuation-token=[REDACTED]&max-keys=10"},
      {"?Signature=&x=1", "?Signature=[REDACTED]&x=1"},
      {"?signature", "?signature"},
      {"https://host/path?uploads", "https://host/path?uploads"},
      {"https://user@host/p", "https://user@host/p"},
      {"no secrets at all", "no secrets at all"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(redact_text(c.input), c.expected) << c.input;
  }
}

TEST(Redaction, SecretHeaderNames) {
  for (const char* name : {"Authorization", "PROXY-AUTHORIZATION", "x-zib-signature", "Cookie", "Set-Cookie",
                           "X-Zib-Security-Token", "security-token"}) {
    EXPECT_TRUE(is_secret_header(name)) << name;
  }
  for (const char* name : {"Content-Type", "X-Zib-Credential", "X-Zib-Signed-Headers", "Authorization-Info2x",
                           "X-Request-Id"}) {
    EXPECT_FALSE(is_secret_header(name)) << name;
  }
}

TEST(MaskValues, EveryOccurrenceOfEachValueIsMasked) {
  EXPECT_EQ(mask_values("id tok-1 and tok-1, sig abc", {"tok-1", "abc", ""}), "id [REDACTED] and [REDACTED], sig [REDACTED]");
  EXPECT_EQ(mask_values("nothing here", {"secret"}, "***"), "nothing here");
  // A mask that holds the value itself does not loop.
  EXPECT_EQ(mask_values("aa", {"a"}, "[a]"), "[a][a]");
}

TEST(Redaction, SecretsOfARequestHeader) {
  struct Case {
    std::string line;
    std::vector<std::string> secrets;
  };
  const Case cases[] = {
      {"Authorization: ZIB4-HMAC-SHA256 Credential=AK/x, SignedHeaders=host, Signature=ab12",
       {"ZIB4-HMAC-SHA256 Credential=AK/x, SignedHeaders=host, Signature=ab12", "ab12"}},
      {"authorization:  Bearer tok-9 ", {"Bearer tok-9", "tok-9"}},
      {"X-Zib-Security-Token: st-1", {"st-1"}},
      {"X-Zib-Signature: sig-2", {"sig-2"}},
      {"X-Request-Id: rid-3", {}},
      {"Authorization:", {}},
      {"GET /?Signature=x HTTP/1.1", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(secrets_of_debug_line(c.line), c.secrets) << c.line;
  }
}

}  // namespace
}  // namespace zib::platform
