// Retry classification, back-off, Retry-After and service error texts.

#include <gtest/gtest.h>

#include "infra/client_core/retry_policy.hpp"
#include "infra/client_core/service_error.hpp"
#include "platform/time/format.hpp"

namespace zib::infra {
namespace {

using platform::HttpError;
using platform::HttpErrorKind;
using platform::HttpFailureStage;
using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RetryPolicy, Statuses) {
  for (int status : {429, 500, 503, 599}) EXPECT_TRUE(is_retryable_status(status, false)) << status;
  EXPECT_TRUE(is_retryable_status(408, true));
  EXPECT_FALSE(is_retryable_status(408, false));
  for (int status : {400, 404, 409, 600, 200}) EXPECT_FALSE(is_retryable_status(status, true)) << status;
  EXPECT_TRUE(is_method_idempotent("PUT"));
  EXPECT_FALSE(is_method_idempotent("POST"));
  EXPECT_FALSE(is_method_idempotent("PROPFIND"));
}

TEST(RetryPolicy, TransportErrors) {
  const HttpError refused{HttpErrorKind::Connect, std::nullopt, "refused", HttpFailureStage::Connecting};
  const HttpError connect_timeout{HttpErrorKind::Timeout, std::nullopt, "t", HttpFailureStage::Connecting};
  const HttpError read_timeout{HttpErrorKind::Timeout, std::nullopt, "t", HttpFailureStage::Transfer};
  const HttpError cut{HttpErrorKind::Other, 200, "partial", HttpFailureStage::Transfer};
  const HttpError other{HttpErrorKind::Other, std::nullopt, "bad header", HttpFailureStage::Unknown};
  const HttpError interrupted{HttpErrorKind::Interrupted, 200, "transfer closed", HttpFailureStage::Unknown};
  const HttpError certificate{HttpErrorKind::Certificate, std::nullopt, "refused", HttpFailureStage::Connecting};
  struct Case {
    const HttpError* error;
    bool get, post;
  } cases[] = {{&refused, true, true},
               {&connect_timeout, true, true},
               {&read_timeout, true, false},
               {&cut, true, false},
               {&other, false, false},
               {&interrupted, true, false},
               {&certificate, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(is_retryable_transport_error(*c.error, true), c.get) << c.error->message;
    EXPECT_EQ(is_retryable_transport_error(*c.error, false), c.post) << c.error->message;
  }
  EXPECT_TRUE(is_retryable_cli_error(agent::CliError::transfer_failed("x")));
  EXPECT_FALSE(is_retryable_cli_error(agent::CliError::validation("x")));
  EXPECT_TRUE(is_retryable_cli_error(agent::CliError::http(read_timeout)));
  EXPECT_TRUE(is_retryable_cli_error(agent::CliError::http(interrupted)));
  EXPECT_FALSE(is_retryable_cli_error(agent::CliError::http(certificate)));
  EXPECT_FALSE(is_retryable_http_error(agent::CliError::validation("x"), true));
}

TEST(RetryPolicy, Backoff) {
  EXPECT_EQ(retry_backoff_delay(0), milliseconds(200));
  EXPECT_EQ(retry_backoff_delay(4), milliseconds(3200));
  EXPECT_EQ(retry_backoff_delay(5), milliseconds(6400));
  EXPECT_EQ(retry_backoff_delay(9), milliseconds(6400));
}

TEST(RetryPolicy, RetryAfter) {
  const auto now = std::chrono::system_clock::now();
  const auto delay = [&](int status, std::optional<std::string> value) {
    platform::HttpHeaders headers;
    if (value) headers.add("Retry-After", *value);
    return retry_after_delay(status, headers, now);
  };
  EXPECT_EQ(delay(503, "120"), seconds(120));
  EXPECT_EQ(delay(429, "+7"), seconds(7));
  EXPECT_EQ(delay(503, "  30  "), seconds(30));
  EXPECT_EQ(delay(503, "86400"), seconds(600));
  EXPECT_EQ(delay(503, "700"), seconds(600));
  EXPECT_EQ(delay(503, "0"), seconds(0));
  EXPECT_EQ(delay(503, "99999999999999999999999"), std::nullopt);
  for (const char* bad : {"-7", "abc", "", "+", "1.5"}) EXPECT_EQ(delay(503, bad), std::nullopt) << bad;
  EXPECT_EQ(delay(503, "\x80"), std::nullopt);
  EXPECT_EQ(delay(503, std::nullopt), std::nullopt);
  EXPECT_EQ(delay(404, "5"), std::nullopt);
  EXPECT_EQ(delay(408, "5"), std::nullopt);
  const auto ahead = delay(503, platform::format_http_date(now + seconds(61)));
  ASSERT_TRUE(ahead);
  EXPECT_GE(*ahead, seconds(59));
  EXPECT_LE(*ahead, seconds(61));
  EXPECT_EQ(delay(503, platform::format_http_date(now - seconds(60))), seconds(0));
}

TEST(ServiceError, BodyParsing) {
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(parse_service_error_body(R"({"Code":"NoSuchKey","Message":"Key not found"})"),
            Pair("NoSuchKey", "Key not found"));
  EXPECT_EQ(parse_service_error_body(R"({"code":40401})"), Pair("40401", ""));
  EXPECT_EQ(parse_service_error_body(R"({"code":-3})"), Pair("-3", ""));
  EXPECT_EQ(parse_service_error_body(R"({"code":1.5,"Code":"X"})"), Pair("X", ""));
  EXPECT_EQ(parse_service_error_body(R"({"code":1.5,"ErrorCode":"Denied"})"), Pair("Denied", ""));
  EXPECT_EQ(parse_service_error_body(R"({"message":"only"})"), std::nullopt);
  EXPECT_EQ(parse_service_error_body("plain text"), std::nullopt);
  EXPECT_EQ(parse_service_error_body(R"(["Code"])"), std::nullopt);
  EXPECT_EQ(parse_service_error_body("{\"Code\":\"A\"}  \n"), Pair("A", ""));
  EXPECT_EQ(parse_service_error_body("{\"Code\":\"A\"} x"), std::nullopt);
}

// A 404 names what was asked; other refusals name nothing, and the text
// keeps its form, so the agent layer reads the same parts back.
TEST(ServiceError, ANotFoundNamesItsTarget) {
  platform::HttpHeaders with_id{{"x-zib-request-id", "r1"}};
  struct Case {
    int status;
    const char* body;
    const char* text;
  } cases[] = {
      {404, "", "HTTP 404 [404 Not Found] zib://b/k not found (RequestId: r1)"},
      {404, R"({"Code":"NoSuchBucket","Message":"no bucket"})",
       "HTTP 404 [NoSuchBucket] no bucket (zib://b/k) (RequestId: r1)"},
      {404, R"({"Code":"NoSuchKey"})", "HTTP 404 [NoSuchKey] zib://b/k not found (RequestId: r1)"},
      {403, "", "HTTP 403 [403 Forbidden]  (RequestId: r1)"},
  };
  for (const Case& c : cases) {
    const auto error = service_error_for_status(c.status, with_id, c.body, "zib://b/k");
    EXPECT_EQ(*error.text(), c.text);
  }
  EXPECT_EQ(*service_error_for_status(404, with_id, "").text(), "HTTP 404 [404 Not Found]  (RequestId: r1)");
}

TEST(ServiceError, ErrorsByStatus) {
  platform::HttpHeaders with_id{{"x-zib-request-id", "  r1  "}};
  const auto not_found =
      service_error_for_status(404, with_id, R"({"Code":"NoSuchKey","Message":"Key not found"})");
  EXPECT_EQ(not_found.variant(), agent::CliErrorVariant::NotFound);
  EXPECT_EQ(*not_found.text(), "HTTP 404 [NoSuchKey] Key not found (RequestId: r1)");
  EXPECT_EQ(not_found.remedy(), agent::Remedy::None);
  // A missing bucket calls for creating it; nothing else the service
  // refuses does.
  EXPECT_EQ(service_error_for_status(404, with_id, R"({"Code":"NoSuchBucket","Message":"no bucket"})").remedy(),
            agent::Remedy::CreateBucket);
  EXPECT_EQ(service_error_for_status(409, with_id, R"({"Code":"NoSuchBucket"})").remedy(), agent::Remedy::None);

  const auto unavailable = service_error_for_status(503, {}, "<Error/>");
  EXPECT_EQ(unavailable.variant(), agent::CliErrorVariant::TransferFailed);
  EXPECT_EQ(*unavailable.text(), "HTTP 503 [503 Service Unavailable] <Error/> (RequestId: )");

  platform::HttpHeaders long_id{{"x-zib-request-id", std::string(257, 'a')}};
  EXPECT_EQ(*service_error_for_status(403, long_id, R"({"code":4031})").text(),
            "HTTP 403 [4031]  (RequestId: )");
  EXPECT_EQ(*service_error_for_status(599, {}, "").text(), "HTTP 599 [599 <unknown status code>]  (RequestId: )");
  EXPECT_EQ(*service_error_for_status(500, {}, "bad \xFF byte").text(),
            "HTTP 500 [500 Internal Server Error] bad \xEF\xBF\xBD byte (RequestId: )");
  struct Case {
    int status;
    agent::CliErrorVariant variant;
  } cases[] = {{400, agent::CliErrorVariant::ValidationError}, {401, agent::CliErrorVariant::AuthFailed},
               {403, agent::CliErrorVariant::PermissionDenied}, {408, agent::CliErrorVariant::TransferFailed},
               {409, agent::CliErrorVariant::Conflict},         {412, agent::CliErrorVariant::Conflict},
               {429, agent::CliErrorVariant::RateLimited},      {302, agent::CliErrorVariant::Unknown},
               {418, agent::CliErrorVariant::Unknown}};
  for (const auto& c : cases) EXPECT_EQ(service_error_for_status(c.status, {}, "").variant(), c.variant) << c.status;
}

}  // namespace
}  // namespace zib::infra
