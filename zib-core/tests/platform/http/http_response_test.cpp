#include "platform/http/http_response.hpp"

#include <gtest/gtest.h>

namespace zib::platform {
namespace {

TEST(ErrorForStatus, SuccessAndRedirectStatusesPassThrough) {
  for (int status : {200, 204, 304, 399}) {
    auto passed = error_for_status(HttpResponse{status, HttpHeaders{{"ETag", "e"}}, "body"});
    ASSERT_TRUE(passed) << status;
    EXPECT_EQ(passed->status, status);
    EXPECT_EQ(passed->body, "body");
    EXPECT_EQ(passed->headers.get("etag"), "e");
  }
}

TEST(ErrorForStatus, ErrorStatusesBecomeStatusErrors) {
  struct Case {
    int status;
    std::string body;
    std::string message;
  };
  const std::string long_body(300, 'x');
  const Case cases[] = {
      {400, "bad", "HTTP 400: bad"},
      {404, "<Error>\n  <Code>NoSuchKey</Code>\r\n</Error>\n", "HTTP 404: <Error> <Code>NoSuchKey</Code> </Error>"},
      {500, "", "HTTP 500"},
      {503, " \n\t ", "HTTP 503"},
      {502, long_body, "HTTP 502: " + std::string(200, 'x') + "..."},
      {403, std::string(199, 'a') + "\xC3\xA9" + "tail", "HTTP 403: " + std::string(199, 'a') + "..."},
      {409, "bad \xFF byte", "HTTP 409: bad \xEF\xBF\xBD byte"},
  };
  for (const Case& c : cases) {
    auto failed = error_for_status(HttpResponse{c.status, {}, c.body});
    ASSERT_FALSE(failed) << c.status;
    EXPECT_EQ(failed.error().kind, HttpErrorKind::Status);
    EXPECT_EQ(failed.error().status, c.status);
    EXPECT_EQ(failed.error().message, c.message);
  }
}

}  // namespace
}  // namespace zib::platform
