// The doctor's live probe against a real HTTP service on 127.0.0.1, and the
// network row it gives.

#include "meta_kit/endpoint_probe.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "testkit/fake_service/fake_http_service.hpp"

namespace zib::meta_kit {
namespace {

using nlohmann::json;

// The total limit is 30,000 ms, or 30 seconds, which bounds how long a probe that gets no answer
// can hold up the test.
platform::HttpClientOptions short_options() {
  platform::HttpClientOptions options;
  options.total_timeout = std::chrono::milliseconds(30'000);
  options.max_connections = 0;
  return options;
}

TEST(EndpointProbe, AnswersBecomePassedOrWarningRows) {
  struct Case {
    int status;
    const char* row_status;
  };
  // The row judges whether the endpoint can be reached, not whether the request was allowed, so a
  // 403 passes just like a 200. A 503 did answer, so it is a warning and not a failure.
  for (const Case c : {Case{200, "passed"}, Case{403, "passed"}, Case{503, "warning"}}) {
    // A new service for each case keeps the request count at exactly 1, which also shows that the
    // probe did not retry after the 503.
    testkit::FakeHttpService service;
    service.on("HEAD", "/", [&](const testkit::RecordedRequest&) { return testkit::FakeResponse{c.status}; });
    const ProbeAnswer answer = probe_endpoint(service.base_url() + "/", short_options());
    ASSERT_EQ(answer.status, c.status);
    ASSERT_EQ(service.request_count(), 1u);
    EXPECT_EQ(service.requests().front().method, "HEAD");

    // The address given for display differs from the one probed, and the row must show only the
    // former. The caller's details, here region, are merged with the probe's own.
    const agent::DoctorCheck row = probe_check(answer, "http://shown", json{{"region", "r1"}});
    EXPECT_EQ(row.name, "network");
    EXPECT_EQ(row.status, c.row_status) << c.status;
    EXPECT_EQ(row.message, "reached http://shown in " + std::to_string(answer.latency_ms) + "ms (HTTP " +
                               std::to_string(c.status) + ")");
    EXPECT_EQ(row.details, (json{{"region", "r1"},
                                 {"live_check", true},
                                 {"url", "http://shown"},
                                 {"latency_ms", answer.latency_ms},
                                 {"http_status", c.status}}));
  }
}

TEST(EndpointProbe, ATransportErrorIsAFailedRow) {
  int port = 0;
  {
    // The service lives only for this block. Its port is remembered and, once the service is gone,
    // should have no listener, so the probe below fails while connecting and not by running out of
    // time.
    testkit::FakeHttpService closed;
    port = closed.port();
  }
  const ProbeAnswer answer =
      probe_endpoint("http://127.0.0.1:" + std::to_string(port) + "/", short_options());
  ASSERT_FALSE(answer.status);
  EXPECT_TRUE(answer.is_connect);
  EXPECT_FALSE(answer.is_timeout);
  const agent::DoctorCheck row = probe_check(answer, "http://shown", json::object());
  EXPECT_EQ(row.status, "failed");
  EXPECT_EQ(row.message, "probe failed after " + std::to_string(answer.latency_ms) + "ms: " + answer.error);
  EXPECT_EQ(row.details.at("error"), answer.error);
  EXPECT_EQ(row.details.at("is_connect"), true);
  // No HTTP answer arrived, so the key is left out altogether instead of holding a zero or null.
  EXPECT_FALSE(row.details.contains("http_status"));
}

}  // namespace
}  // namespace zib::meta_kit
