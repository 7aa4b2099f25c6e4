// The debug sink shows the exchange line by line: header fields as sent, in
// order, but never a secret and never a body.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "client_test_support.hpp"
#include "platform/http/http_client.hpp"

namespace zib::platform {
namespace {

using namespace test_support;

// Connects a client to a fake service with a debug sink that stores its lines, then compares the
// stored lines with what the service recorded. A test builds this collector first and makes the
// client from options(); the sink then writes into the collector while the request runs, and all()
// and index_of() read the lines back under the same mutex. One test looks at the order of the
// lines, the other two search the joined text for strings that must be absent and for the masked
// lines that must be present.
struct CapturedLines {
  HttpClientOptions options() {
    HttpClientOptions result = quick_options();
    // The sink keeps a raw pointer to this object, so the collector has to outlive the client. The
    // tests declare it before the client, which makes it the later of the two to be destroyed.
    result.debug_sink = [this](std::string_view line) {
      std::lock_guard<std::mutex> lock(mutex);
      // The view is copied into a string of its own, so the stored line does not depend on the
      // sender's buffer after the call.
      lines.emplace_back(line);
    };
    return result;
  }

  std::string all() {
    std::lock_guard<std::mutex> lock(mutex);
    std::string joined;
    for (const auto& line : lines) joined += line + "\n";
    return joined;
  }

  std::size_t index_of(std::string_view wanted) {
    std::lock_guard<std::mutex> lock(mutex);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Compares whole lines, not parts, and returns the first match, so a line logged twice
      // yields its lowest index.
      if (lines[i] == wanted) return i;
    }
    return std::string::npos;
  }

  // Guards lines. Each method locks it for itself and std::mutex is not recursive, so none of them
  // may call another while holding it.
  std::mutex mutex;
  std::vector<std::string> lines;
};

TEST(HttpClientDebug, HeadersGoOutInTheGivenOrder) {
  FakeHttpService service;
  CapturedLines captured;
  const HttpClient client(captured.options());

  HttpRequest request;
  request.url = service.base_url() + "/ordered";
  // The names are not in alphabetical order and X-Mid stands between the two X-Dup fields, so
  // sorting or grouping by name would break the order checked below.
  request.headers = {{"X-Zeta", "1"}, {"X-Alpha", "2"}, {"X-Dup", "a"}, {"X-Mid", "3"}, {"X-Dup", "b"},
                     {"X-Empty", ""}};
  ASSERT_TRUE(client.send(request));

  const std::vector<std::string> expected_order = {"> X-Zeta: 1", "> X-Alpha: 2", "> X-Dup: a",
                                                   "> X-Mid: 3",  "> X-Dup: b",   "> X-Empty:"};
  std::size_t previous = 0;
  for (const std::string& line : expected_order) {
    const std::size_t at = captured.index_of(line);
    ASSERT_NE(at, std::string::npos) << line << " missing from:\n" << captured.all();
    // Not a strict comparison, because previous starts at 0 and the first wanted line may itself
    // be at index 0. The six lines differ, so two of them cannot share an index.
    EXPECT_GE(at, previous) << line;
    previous = at;
  }
  const RecordedRequest seen = service.requests().at(0);
  // The sink only tells what the client reported; the service's own record shows that both values
  // of the repeated field arrived, in order.
  EXPECT_EQ(seen.headers.get_all("x-dup"), (std::vector<std::string>{"a", "b"}));
}

TEST(HttpClientDebug, SecretsAndBodiesNeverReachTheSink) {
  FakeHttpService service;
  service.on("POST", "/upload", [](const RecordedRequest&) {
    return FakeResponse{200, {{"Set-Cookie", "session=cookie-secret-5"}, {"X-Request-Id", "rid-1"}},
                        "RESPONSE-BODY-MARKER"};
  });
  CapturedLines captured;
  const HttpClient client(captured.options());

  HttpRequest request;
  request.method = "POST";
  // The secrets are mixed with harmless parameters. Their marker texts hold nothing but letters,
  // digits and hyphens, so the search finds them whether a query is logged escaped or decoded.
  request.url = service.base_url() +
                "/upload?X-Zib-Algorithm=ZIB4-HMAC-SHA256&X-Zib-Credential=AKID%2F20240101%2Fcred-secret-3"
                "&X-Zib-Signature=sig-secret-1&X-Zib-Security-Token=token-secret-2&part=7";
  request.headers = {
      {"Authorization", "ZIB4-HMAC-SHA256 Credential=AKID/x, Signature=auth-secret-4"},
      {"X-Upstream-Auth", "Bearer bearer-secret-6"},
      {"X-Zib-Signature", "header-sig-secret-7"},
      {"X-Zib-Security-Token", "header-token-secret-8"},
      {"Cookie", "a=cookie-secret-9"},
  };
  request.body = std::string("REQUEST-BODY-MARKER");
  auto response = client.send(request);
  ASSERT_TRUE(response) << response.error().message;
  // The marker must really have travelled, or its absence from the log would prove nothing.
  EXPECT_EQ(response->body, "RESPONSE-BODY-MARKER");

  const std::string log = captured.all();
  for (const char* secret : {"sig-secret-1", "token-secret-2", "cred-secret-3", "auth-secret-4",
                             "cookie-secret-5", "bearer-secret-6", "header-sig-secret-7",
                             "header-token-secret-8", "cookie-secret-9", "REQUEST-BODY-MARKER",
                             "RESPONSE-BODY-MARKER"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " leaked into:\n" << log;
  }
  // The exchange itself is still visible.
  EXPECT_NE(log.find("> POST /upload?X-Zib-Algorithm=ZIB4-HMAC-SHA256&"), std::string::npos) << log;
  // This parameter follows the last secret in the query, so masking has to end at the ampersand.
  EXPECT_NE(log.find("part=7"), std::string::npos);
  EXPECT_NE(log.find("> Authorization: [REDACTED]"), std::string::npos);
  EXPECT_NE(log.find("> X-Upstream-Auth: Bearer [REDACTED]"), std::string::npos);
  EXPECT_NE(log.find("< X-Request-Id: rid-1"), std::string::npos);
  EXPECT_NE(log.find("< Set-Cookie: [REDACTED]"), std::string::npos);

  // The service still got the real values.
  const RecordedRequest seen = service.requests().at(0);
  EXPECT_EQ(seen.headers.get("X-Zib-Signature"), "header-sig-secret-7");
}

TEST(HttpClientDebug, SecretsTheAnswerEchoesUnderOtherNamesAreMasked) {
  FakeHttpService service;
  service.on("GET", "/echo", [](const RecordedRequest& seen) {
    const std::string authorization = seen.headers.get("authorization").value_or("");
    // Skips the 10 characters of "Signature=" and takes the rest. The request below puts that part
    // last, so the result is exactly "echo-sig-1".
    const std::string signature = authorization.substr(authorization.find("Signature=") + 10);
    return FakeResponse{200,
                        {{"X-Echo-Signature", signature},
                         {"X-Echo-Authorization", authorization},
                         {"X-Echo-Token", "token=" + seen.headers.get("x-zib-security-token").value_or("")},
                         {"X-Echo-Proxy", seen.headers.get("proxy-authorization").value_or("")},
                         {"X-Request-Id", "rid-echo"}},
                        "ok"};
  });
  CapturedLines captured;
  const HttpClient client(captured.options());

  HttpRequest request;
  request.url = service.base_url() + "/echo";
  request.headers = {
      {"Authorization", "ZIB4-HMAC-SHA256 Credential=AKID/x, SignedHeaders=host, Signature=echo-sig-1"},
      {"X-Zib-Security-Token", "echo-token-2"},
      {"Proxy-Authorization", "Bearer echo-bearer-3"},
  };
  ASSERT_TRUE(client.send(request));

  const std::string log = captured.all();
  for (const char* secret : {"echo-sig-1", "echo-token-2", "echo-bearer-3"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " leaked into:\n" << log;
  }
  EXPECT_NE(log.find("< X-Echo-Signature: [REDACTED]"), std::string::npos) << log;
  // Only the secret part of the value is replaced; the text in front of it stays readable.
  EXPECT_NE(log.find("< X-Echo-Token: token=[REDACTED]"), std::string::npos) << log;
  EXPECT_NE(log.find("< X-Request-Id: rid-echo"), std::string::npos) << log;
}

}  // namespace
}  // namespace zib::platform
