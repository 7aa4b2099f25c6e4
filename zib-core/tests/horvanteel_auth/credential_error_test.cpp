/*
 * Checks the two error types: HttpFailure, which describes a failed request, and CredentialError,
 * which wraps a cause under a code and message. The failures are built by hand, so no request is
 * sent. The verdicts on retrying and on invalid grants are read from the status, the code and the
 * transport error.
 */
#include "horvanteel_auth/credential_error.hpp"

#include <gtest/gtest.h>

namespace horvanteel::auth {
namespace {

HttpFailure failure(std::uint16_t status, std::optional<std::string> code) {
  HttpFailure out;
  out.status = status;
  out.error_code = std::move(code);
  return out;
}

TEST(HttpFailure, DisplaysOnlyWhatItKnows) {
  // The default status of 0 means that no answer was received, so the text leaves it out.
  EXPECT_EQ(HttpFailure{}.display(), "HTTP request failed");
  HttpFailure full = failure(400, "invalid_grant");
  full.message = "refresh token expired";
  full.request_id = "abc";
  EXPECT_EQ(full.display(), "HTTP request failed with status 400: invalid_grant: refresh token expired (requestId: abc)");
}

TEST(HttpFailure, RetryAndInvalidGrantFollowStatusAndCode) {
  struct Case {
    HttpFailure failure;
    bool retryable;
    bool invalid_grant;
  };
  // A server error is not retried merely for being one: 503 is, 500 is not. The code Throttling
  // must match in case, while invalid_grant matches in any case but counts only with status 400.
  const std::vector<Case> cases = {
      {failure(500, "InternalError"), false, false},
      {failure(503, std::nullopt), true, false},
      {failure(429, std::nullopt), true, false},
      {failure(408, std::nullopt), false, false},
      {failure(400, "Throttling"), true, false},
      {failure(400, "throttling"), false, false},
      {failure(400, "RequestError"), true, false},
      {failure(400, "INVALID_GRANT"), false, true},
      {failure(401, "invalid_grant"), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.display());
    EXPECT_EQ(is_retryable(c.failure), c.retryable);
    EXPECT_EQ(is_invalid_grant(c.failure), c.invalid_grant);
  }
  // Without an HTTP answer the status stays 0, and the failure is retryable because of its
  // transport error.
  const HttpFailure transport = http_failure_from_transport(
      zib::platform::HttpError{zib::platform::HttpErrorKind::Connect, std::nullopt, "connection refused"});
  EXPECT_TRUE(is_retryable(transport));
  EXPECT_FALSE(is_invalid_grant(transport));
  EXPECT_EQ(transport.status, 0);
  EXPECT_EQ(transport.message, "connection refused");
}

TEST(CredentialError, DisplaysCodeAndMessageAndWalksItsCauses) {
  // The HTTP failure sits two levels down, inside the inner error, so finding it from the outer
  // one proves that the whole chain is followed. display() still shows only the outermost code and
  // message.
  const CredentialError inner =
      credential_error_with_source("CliSsoTokenRefreshInvalidGrant", "rejected", failure(400, "invalid_grant"));
  const CredentialError outer = credential_error_with_source("CliSsoTokenRefreshExpired", "outer", inner);
  EXPECT_EQ(outer.display(), "CliSsoTokenRefreshExpired: outer");
  const HttpFailure* found = first_http_failure(outer);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->status, 400);
  EXPECT_EQ(first_http_failure(credential_error("CliConfigLoad", "x")), nullptr);
}

}  // namespace
}  // namespace horvanteel::auth
