// Retry classification of failed requests and service error texts.

#include <gtest/gtest.h>

#include "infra/client_core/retry_policy.hpp"
#include "infra/client_core/service_error.hpp"

namespace zib::infra {
namespace {

using platform::HttpError;
using platform::HttpErrorKind;
using platform::HttpFailureStage;

TEST(RetryPolicy, TransportErrors) {
  // A failure while connecting means the request was never sent, so repeating it is harmless for
  // either kind of method. A timeout during transfer may come after the service has acted, so only
  // the get column allows a retry.
  const HttpError refused{HttpErrorKind::Connect, std::nullopt, "refused", HttpFailureStage::Connecting};
  const HttpError connect_timeout{HttpErrorKind::Timeout, std::nullopt, "t", HttpFailureStage::Connecting};
  const HttpError read_timeout{HttpErrorKind::Timeout, std::nullopt, "t", HttpFailureStage::Transfer};
  const HttpError cut{HttpErrorKind::Other, 200, "partial", HttpFailureStage::Transfer};
  const HttpError other{HttpErrorKind::Other, std::nullopt, "bad header", HttpFailureStage::Unknown};
  // The stage is unknown here, as in the case above, yet a get is retried: the Interrupted kind is
  // enough by itself.
  const HttpError interrupted{HttpErrorKind::Interrupted, 200, "transfer closed", HttpFailureStage::Unknown};
  // Stage and message equal those of the refused connection; only the kind differs, and it rules
  // out a retry for both columns.
  const HttpError certificate{HttpErrorKind::Certificate, std::nullopt, "refused", HttpFailureStage::Connecting};
  struct Case {
    const HttpError* error;
    // The columns hold the expected answer when the second argument is true (get) and when it is
    // false (post).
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
  // This check takes no method. For the wrapped transport errors below, its answers match the get
  // column: the read timeout is retryable although a post would not be.
  EXPECT_TRUE(is_retryable_cli_error(agent::CliError::transfer_failed("x")));
  EXPECT_FALSE(is_retryable_cli_error(agent::CliError::validation("x")));
  EXPECT_TRUE(is_retryable_cli_error(agent::CliError::http(read_timeout)));
  EXPECT_TRUE(is_retryable_cli_error(agent::CliError::http(interrupted)));
  EXPECT_FALSE(is_retryable_cli_error(agent::CliError::http(certificate)));
  // A validation error is not an HTTP error, so even the permissive flag does not make it
  // retryable.
  EXPECT_FALSE(is_retryable_http_error(agent::CliError::validation("x"), true));
}

TEST(ServiceError, BodyParsing) {
  using Pair = std::pair<std::string, std::string>;
  // The pair holds the code first and then the message.
  EXPECT_EQ(parse_service_error_body(R"({"Code":"NoSuchKey","Message":"Key not found"})"),
            Pair("NoSuchKey", "Key not found"));
  // Whole numbers, negative ones included, are turned into text, and a missing message becomes an
  // empty string.
  EXPECT_EQ(parse_service_error_body(R"({"code":40401})"), Pair("40401", ""));
  EXPECT_EQ(parse_service_error_body(R"({"code":-3})"), Pair("-3", ""));
  // A fractional number is no usable code, but it does not end the search: the other spellings,
  // "Code" and "ErrorCode", are still tried.
  EXPECT_EQ(parse_service_error_body(R"({"code":1.5,"Code":"X"})"), Pair("X", ""));
  EXPECT_EQ(parse_service_error_body(R"({"code":1.5,"ErrorCode":"Denied"})"), Pair("Denied", ""));
  // A message without a code does not count as a service error body, and neither does plain text
  // or a JSON array.
  EXPECT_EQ(parse_service_error_body(R"({"message":"only"})"), std::nullopt);
  EXPECT_EQ(parse_service_error_body("plain text"), std::nullopt);
  EXPECT_EQ(parse_service_error_body(R"(["Code"])"), std::nullopt);
  // Blanks and line ends after the object are allowed; any other trailing text rejects the whole
  // body.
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
  // Without a target, a 404 has the same form as the other refusals.
  EXPECT_EQ(*service_error_for_status(404, with_id, "").text(), "HTTP 404 [404 Not Found]  (RequestId: r1)");
}

TEST(ServiceError, ErrorsByStatus) {
  // The blanks around the id must be gone from the text expected below.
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
  // The remedy needs both the 404 status and the code; the same code with 409 gives none.
  EXPECT_EQ(service_error_for_status(409, with_id, R"({"Code":"NoSuchBucket"})").remedy(), agent::Remedy::None);

  // This body is not JSON, so it is used unchanged as the message and the code is built from the
  // status.
  const auto unavailable = service_error_for_status(503, {}, "<Error/>");
  EXPECT_EQ(unavailable.variant(), agent::CliErrorVariant::TransferFailed);
  EXPECT_EQ(*unavailable.text(), "HTTP 503 [503 Service Unavailable] <Error/> (RequestId: )");

  // An id of 257 characters is dropped whole rather than cut short, so the parentheses stay empty.
  // The numeric code shows up as text in the brackets.
  platform::HttpHeaders long_id{{"x-zib-request-id", std::string(257, 'a')}};
  EXPECT_EQ(*service_error_for_status(403, long_id, R"({"code":4031})").text(),
            "HTTP 403 [4031]  (RequestId: )");
  // A status without a known reason phrase still gets a code in the same form.
  EXPECT_EQ(*service_error_for_status(599, {}, "").text(), "HTTP 599 [599 <unknown status code>]  (RequestId: )");
  // The byte FF can never occur in UTF-8, so it is replaced by U+FFFD, which is EF BF BD when
  // encoded. The rest of the message survives.
  EXPECT_EQ(*service_error_for_status(500, {}, "bad \xFF byte").text(),
            "HTTP 500 [500 Internal Server Error] bad \xEF\xBF\xBD byte (RequestId: )");
  // Body and headers are empty in these cases, so the status alone picks the variant. A redirect
  // (302) and a client error without its own mapping (418) both end up as Unknown.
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
