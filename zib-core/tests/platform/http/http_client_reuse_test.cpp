// A pooled handle that failed one exchange serves the next ones: what a
// failed name lookup leaves in libcurl's handle must not fail a later
// request before it is sent.

#include <gtest/gtest.h>

#include <string>

#include "client_test_support.hpp"
#include "platform/http/http_client.hpp"

namespace zib::platform {
namespace {

using namespace test_support;

TEST(HttpClientReuse, AHandleThatFailedANameLookupServesTheNextRequests) {
  FakeHttpService service;
  service.on("GET", "/fine", [](const RecordedRequest&) { return FakeResponse{200, {}, "fine"}; });
  HttpClientOptions options = quick_options();
  options.max_connections = 1;  // every request takes the one pooled handle
  const HttpClient client(options);

  for (const char* method : {"HEAD", "GET", "GET"}) {
    SCOPED_TRACE(method);
    HttpRequest request;
    request.method = method;
    request.url = "http://nosuch.invalid/bkt/";
    auto response = client.send(request);
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().kind, HttpErrorKind::Connect) << response.error().message;
    EXPECT_NE(response.error().message.find("nosuch.invalid"), std::string::npos) << response.error().message;
  }
  HttpRequest good;
  good.url = service.base_url() + "/fine";
  auto response = client.send(good);
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->body, "fine");
}

}  // namespace
}  // namespace zib::platform
