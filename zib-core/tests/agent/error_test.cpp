/*
 * Follows a CliError on its way to the user: first to an exit code and kind, then to a code,
 * message, category and request id, and last to the JSON error body. The classification tables
 * check what follows from the error variant and its payload. The build_agent_error tests check
 * what is read out of the message text, where a status, a bracketed code and a request id may be
 * embedded. Code and category are separate results, since several codes share one category and the
 * category decides the suggested action.
 */
#include "agent/agent_error.hpp"
#include "agent/error.hpp"
#include "agent/error_body.hpp"
#include "agent/error_kind.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace zib::agent {
namespace {

using platform::HttpError;
using platform::HttpErrorKind;
using platform::IoError;
using platform::IoErrorKind;

// One row of expectations. code is what build_agent_error reports when the text names none, and it
// can differ from category: a missing configuration has code ConfigMissing but category AuthError.
struct ClassificationCase {
  const char* label;
  CliError error;
  int exit_code;
  const char* kind;
  const char* code;
  const char* category;
};

// For HTTP errors the kind is looked at before the status. A Connect error with status 404 is
// still a failed transfer with exit code 8, whereas a Status error with 404 gives 4. Among
// statuses, 502 and 599 give 8, while 600 and the unlisted 418 end as unknown with 1. A Status
// error without a number is unknown too.
TEST(CliErrorClassification, ExitCodeKindCodeAndCategoryFollowTheError) {
  // The message is the same for all HTTP rows, so their results can differ only through kind and
  // status.
  const auto http = [](HttpErrorKind kind, std::optional<int> status) {
    return CliError::http(HttpError{kind, status, "boom"});
  };
  const auto io = [](IoErrorKind kind) { return CliError::io(IoError{kind, "io"}); };
  const ClassificationCase cases[] = {
      {"unknown", CliError::unknown("x"), 1, "unknown", "Unknown", "Unknown"},
      {"auth", CliError::auth_failed("x"), 2, "auth_failed", "AuthError", "AuthError"},
      {"config", CliError::config_missing("x"), 3, "config_missing", "ConfigMissing", "AuthError"},
      {"not found", CliError::not_found("x"), 4, "resource_not_found", "NotFound", "NotFound"},
      {"permission", CliError::permission_denied("x"), 5, "permission_denied", "PermissionDenied",
       "AuthError"},
      {"validation", CliError::validation("x"), 6, "validation_error", "InvalidParam",
       "InvalidParam"},
      {"rate", CliError::rate_limited("x"), 7, "rate_limited", "QuotaExceeded", "QuotaExceeded"},
      {"transfer", CliError::transfer_failed("x"), 8, "transfer_failed", "Retryable", "Retryable"},
      {"conflict", CliError::conflict("x"), 9, "conflict", "Conflict", "InvalidParam"},
      {"json", CliError::json(platform::JsonError{"bad", 1, 2}), 6, "validation_error",
       "InvalidParam", "InvalidParam"},
      {"http timeout", http(HttpErrorKind::Timeout, std::nullopt), 8, "transfer_failed",
       "Retryable", "Retryable"},
      {"http connect with status", http(HttpErrorKind::Connect, 404), 8, "transfer_failed",
       "Retryable", "Retryable"},
      {"http 401", http(HttpErrorKind::Status, 401), 2, "auth_failed", "AuthError", "AuthError"},
      {"http 403", http(HttpErrorKind::Status, 403), 5, "permission_denied", "PermissionDenied",
       "AuthError"},
      {"http 404", http(HttpErrorKind::Status, 404), 4, "resource_not_found", "NotFound",
       "NotFound"},
      {"http 408", http(HttpErrorKind::Status, 408), 8, "transfer_failed", "Retryable",
       "Retryable"},
      {"http 409", http(HttpErrorKind::Status, 409), 9, "conflict", "Conflict", "InvalidParam"},
      {"http 412", http(HttpErrorKind::Status, 412), 9, "conflict", "Conflict", "InvalidParam"},
      {"http 418", http(HttpErrorKind::Status, 418), 1, "unknown", "Unknown", "Unknown"},
      {"http 429", http(HttpErrorKind::Status, 429), 7, "rate_limited", "QuotaExceeded",
       "QuotaExceeded"},
      {"http 502", http(HttpErrorKind::Status, 502), 8, "transfer_failed", "Retryable",
       "Retryable"},
      {"http 599", http(HttpErrorKind::Status, 599), 8, "transfer_failed", "Retryable",
       "Retryable"},
      {"http 600", http(HttpErrorKind::Status, 600), 1, "unknown", "Unknown", "Unknown"},
      {"http status kind without status", http(HttpErrorKind::Status, std::nullopt), 1, "unknown",
       "Unknown", "Unknown"},
      {"http body decoding", http(HttpErrorKind::Other, 200), 1, "unknown", "Unknown", "Unknown"},
      {"http answer cut short", http(HttpErrorKind::Interrupted, 200), 8, "transfer_failed", "Retryable",
       "Retryable"},
      {"http refused certificate", http(HttpErrorKind::Certificate, std::nullopt), 8, "transfer_failed",
       "Retryable", "Retryable"},
      {"http unreadable answer", http(HttpErrorKind::Malformed, 200), 8, "transfer_failed", "Retryable",
       "Retryable"},
      {"io not found", io(IoErrorKind::NotFound), 4, "resource_not_found", "NotFound", "NotFound"},
      {"io permission", io(IoErrorKind::PermissionDenied), 5, "permission_denied",
       "PermissionDenied", "AuthError"},
      {"io exists", io(IoErrorKind::AlreadyExists), 9, "conflict", "Conflict", "InvalidParam"},
      {"io invalid input", io(IoErrorKind::InvalidInput), 6, "validation_error", "InvalidParam",
       "InvalidParam"},
      {"io invalid data", io(IoErrorKind::InvalidData), 6, "validation_error", "InvalidParam",
       "InvalidParam"},
      {"io broken pipe", io(IoErrorKind::BrokenPipe), 8, "transfer_failed", "Retryable",
       "Retryable"},
      {"io refused", io(IoErrorKind::ConnectionRefused), 8, "transfer_failed", "Retryable",
       "Retryable"},
      {"io unexpected eof", io(IoErrorKind::UnexpectedEof), 8, "transfer_failed", "Retryable",
       "Retryable"},
      {"io write zero", io(IoErrorKind::WriteZero), 8, "transfer_failed", "Retryable",
       "Retryable"},
      {"io other (host unreachable)", io(IoErrorKind::Other), 1, "unknown", "Unknown", "Unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cli_error_exit_code(c.error), c.exit_code);
    // The kind is derived from the expected exit code, not from the error. Together with the check
    // above, this ties the error to the number and the number to the name.
    EXPECT_EQ(error_kind_name(kind_for_exit_code(c.exit_code)), c.kind);
    const AgentErrorInfo info = build_agent_error(c.error);
    EXPECT_EQ(info.code, c.code);
    EXPECT_EQ(agent_error_category_name(info.category), c.category);
    // The suggested action is a function of the category alone, so errors of the same category get
    // the same advice.
    EXPECT_EQ(info.suggested_action, suggested_action(info.category));
    // These texts have no decorations to strip, so the message is the full display text with its
    // prefix.
    EXPECT_EQ(info.message, fmt_cli_error(c.error));
    // Both fields are filled from the message text. "boom" names no status, so the field stays
    // empty even for rows whose HttpError holds a number such as 404.
    EXPECT_FALSE(info.status_code.has_value());
    EXPECT_FALSE(info.request_id.has_value());
  }
}

// Exit codes 2 to 9 have kinds of their own. 1 is the unknown kind itself, and values on either
// side, such as 0 and 10, must map to it as well instead of failing.
TEST(CliErrorClassification, KindOutsideTheKnownExitCodesIsUnknown) {
  for (const int code : {-1, 0, 1, 10, 255}) {
    EXPECT_EQ(kind_for_exit_code(code), ErrorKind::Unknown) << code;
  }
}

// The display text is the prefix followed by the payload's message, unchanged. For JSON errors the
// two numbers in the payload are not appended; a position appears only if the message already
// mentions it.
TEST(CliErrorDisplay, EachVariantHasItsPrefix) {
  const std::pair<CliError, const char*> cases[] = {
      {CliError::unknown("m"), "Unknown error: m"},
      {CliError::auth_failed("m"), "Authentication failed: m"},
      {CliError::config_missing("m"), "Configuration missing: m"},
      {CliError::not_found("m"), "Resource not found: m"},
      {CliError::permission_denied("m"), "Permission denied: m"},
      {CliError::validation("m"), "Validation error: m"},
      {CliError::rate_limited("m"), "Rate limited: m"},
      {CliError::transfer_failed("m"), "Transfer failed: m"},
      {CliError::conflict("m"), "Conflict: m"},
      {CliError::http(HttpError{HttpErrorKind::Connect, std::nullopt, "connection refused"}),
       "HTTP error: connection refused"},
      {CliError::io(IoError{IoErrorKind::NotFound, "open /x: No such file or directory"}),
       "IO error: open /x: No such file or directory"},
      {CliError::json(platform::JsonError{"expected value at line 1 column 1", 1, 1}),
       "JSON error: expected value at line 1 column 1"},
  };
  for (const auto& [error, text] : cases) EXPECT_EQ(fmt_cli_error(error), text);
}

// The accessors return a pointer to the payload, or null when the error holds another variant.
// Callers can therefore test the pointer instead of the variant, but must do so before
// dereferencing it.
TEST(CliErrorVariantAccess, PayloadMatchesTheVariant) {
  const CliError text = CliError::conflict("busy");
  EXPECT_EQ(text.variant(), CliErrorVariant::Conflict);
  ASSERT_NE(text.text(), nullptr);
  EXPECT_EQ(*text.text(), "busy");
  EXPECT_EQ(text.http_error(), nullptr);

  const CliError http = CliError::http(HttpError{HttpErrorKind::Status, 503, "unavailable"});
  EXPECT_EQ(http.variant(), CliErrorVariant::Http);
  EXPECT_EQ(http.text(), nullptr);
  ASSERT_NE(http.http_error(), nullptr);
  EXPECT_EQ(http.http_error()->status, 503);
  EXPECT_EQ(http.io_error(), nullptr);
  EXPECT_EQ(http.json_error(), nullptr);
}

// The whole decorated form: status 404, code NoSuchKey, the sentence and the id 0A1B each go to
// their own field. The message loses both the decorations and the "Resource not found: " prefix.
// The id in the text wins over the last seen id, "LAST-1".
TEST(BuildAgentError, TakesServiceErrorTextApart) {
  const AgentErrorInfo info = build_agent_error(
      CliError::not_found("HTTP 404 [NoSuchKey] The specified key does not exist. (RequestId: 0A1B)"),
      "LAST-1");
  EXPECT_EQ(info.code, "NoSuchKey");
  EXPECT_EQ(info.message, "The specified key does not exist.");
  EXPECT_EQ(info.status_code, 404);
  EXPECT_EQ(info.request_id, "0A1B");
  EXPECT_EQ(info.category, AgentErrorCategory::NotFound);
}

// The last seen id is used when the text has an HTTP status but no request id marker. Without a
// status the error did not come with a service answer in its text, so an older id must not be
// attached to it.
TEST(BuildAgentError, FallsBackToTheLastSeenRequestIdOnlyForStatusTextsWithoutMarker) {
  {
    // The surrounding spaces must be trimmed before the id is reported as "REQ-42".
    const std::string_view last = "  REQ-42  ";
    const AgentErrorInfo denied =
        build_agent_error(CliError::permission_denied("HTTP 403 [AccessDenied] Access Denied"), last);
    EXPECT_EQ(denied.category, AgentErrorCategory::AuthError);
    EXPECT_EQ(denied.code, "AccessDenied");
    EXPECT_EQ(denied.message, "Access Denied");
    EXPECT_EQ(denied.request_id, "REQ-42");

    // A status without a bracketed code is still read as 503, but the code falls back to the one
    // for the variant. With no code found, the message is left whole, prefix and status included.
    const AgentErrorInfo busy = build_agent_error(CliError::transfer_failed("HTTP 503 Service busy"), last);
    EXPECT_EQ(busy.status_code, 503);
    EXPECT_EQ(busy.code, "Retryable");
    EXPECT_EQ(busy.message, "Transfer failed: HTTP 503 Service busy");
    EXPECT_EQ(busy.category, AgentErrorCategory::Retryable);
    EXPECT_EQ(busy.request_id, "REQ-42");

    // There is no HTTP status in this text, so the id stays absent although one is on offer.
    const AgentErrorInfo plain = build_agent_error(CliError::validation("missing --bucket"), last);
    EXPECT_EQ(plain.code, "InvalidParam");
    EXPECT_EQ(plain.message, "Validation error: missing --bucket");
    EXPECT_FALSE(plain.status_code);
    EXPECT_FALSE(plain.request_id);

    // A marker without a closing parenthesis gives no id and no fallback.
    const AgentErrorInfo open_marker =
        build_agent_error(CliError::unknown("HTTP 500 [InternalError] oops (RequestId: abc"), last);
    EXPECT_FALSE(open_marker.request_id);
    EXPECT_EQ(open_marker.message, "oops");
    // The variant is unknown, which by itself gives the category Unknown. The decorations in the
    // text lead to Retryable instead.
    EXPECT_EQ(open_marker.category, AgentErrorCategory::Retryable);
  }
  {
    // The same text as above, but without a last seen id there is nothing to fall back to.
    const AgentErrorInfo denied =
        build_agent_error(CliError::permission_denied("HTTP 403 [AccessDenied] Access Denied"));
    EXPECT_FALSE(denied.request_id);
  }
  {
    // The fallback id is checked as well: a tab inside it makes it unusable, while spaces around
    // it are merely trimmed.
    EXPECT_FALSE(build_agent_error(CliError::unknown("HTTP 500 x"), "a\tb").request_id);
  }
}

// A part that cannot be read is dropped without spoiling the rest. 70000 does not fit the 16-bit
// status, yet code X and message y are still found. "+0404" reads as 404, a lone "+" as no number.
// If nothing follows the code, or just a request id marker, the full display text serves as the
// message so that it is not empty.
TEST(BuildAgentError, MalformedDecorationsAreNotFound) {
  // An empty code here means that the text yields none, in which case "Unknown" is expected, the
  // code of the variant used below.
  struct Case {
    const char* text;
    std::optional<std::uint16_t> status;
    std::optional<std::string> code;
    std::string message;
  };
  // Further limits in these rows: "HTTP" must be in capitals, a blank pair of brackets is no code,
  // and wide and non-breaking spaces count as spaces. A code is trimmed but may contain a space,
  // and text after the request id marker is dropped.
  const Case cases[] = {
      {"[ ] text", std::nullopt, std::nullopt, "Unknown error: [ ] text"},
      {"HTTP 70000 [X] y", std::nullopt, "X", "y"},
      {"HTTP +0404 [X] y", 404, "X", "y"},
      {"HTTP + [X] y", std::nullopt, "X", "y"},
      {"HTTP \u3000 404\u00a0[X] y", 404, "X", "y"},
      {"http 404 [X] y", std::nullopt, std::nullopt, "Unknown error: http 404 [X] y"},
      {"HTTP 404 [X]", 404, "X", "Unknown error: HTTP 404 [X]"},
      {"HTTP 404 [X] (RequestId: r1)", 404, "X", "Unknown error: HTTP 404 [X] (RequestId: r1)"},
      {"no closing [bracket", std::nullopt, std::nullopt, "Unknown error: no closing [bracket"},
      {"stray ] first [Code] later", std::nullopt, std::nullopt, "Unknown error: stray ] first [Code] later"},
      {"HTTP 500 [ Internal Error ]  boom  (RequestId: z) tail", 500, "Internal Error", "boom"},
      // brackets of a message's own text are not a code and do not cut it
      {"invalid size '1x': expected [+|-]<number>[K|M|G]", std::nullopt, std::nullopt,
       "Unknown error: invalid size '1x': expected [+|-]<number>[K|M|G]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const AgentErrorInfo info = build_agent_error(CliError::unknown(c.text));
    EXPECT_EQ(info.status_code, c.status);
    EXPECT_EQ(info.code, c.code.value_or("Unknown"));
    EXPECT_EQ(info.message, c.message);
  }
}

// Brackets count as a code at the very start of the text, after an HTTP status or after "fep
// server error:". Elsewhere they belong to the sentence, and cutting there would lose part of the
// message. Dots and hyphens are allowed within a code.
TEST(BuildAgentError, TakesACodeOnlyWhereTheDecorationsPutOne) {
  struct Case {
    std::string text;
    std::optional<std::string> code;
    std::string message;
    std::optional<std::string> request_id;
  };
  // Kept in a variable because the same sentence is both the input and, behind its prefix, the
  // expected message; nothing may be cut from it.
  const std::string section_text =
      "Profile 'default' contains [default.jov-zib] settings but no [default.zib] settings; "
      "`zib` will not read them";
  const std::vector<Case> cases = {
      // A profile section named in a sentence is text: no code, nothing cut.
      {section_text, std::nullopt, "Configuration missing: " + section_text, std::nullopt},
      {"use [p] or [q]", std::nullopt, "Configuration missing: use [p] or [q]", std::nullopt},
      // The system's own decorations.
      {"[login_required] sign in first; run jov-kelmor auth login", "login_required",
       "sign in first; run jov-kelmor auth login", std::nullopt},
      {"fep server error: [NoSuchFile] file gone (RequestId: r7) (status=404)", "NoSuchFile", "file gone", "r7"},
      {"HTTP 401 [invalid_grant] OAuth Token refresh failed", "invalid_grant", "OAuth Token refresh failed",
       std::nullopt},
      // Service codes with dots and hyphens.
      {"HTTP 400 [InvalidArgument.Bucket-Name] bad name (RequestId: q1)", "InvalidArgument.Bucket-Name",
       "bad name", "q1"},
      {"HTTP 404 [Not-Found.Key] gone (RequestId: q2)", "Not-Found.Key", "gone", "q2"},
  };
  // A missing configuration is used as the variant, so a text without a code must report
  // ConfigMissing and keep the "Configuration missing: " prefix.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const AgentErrorInfo info = build_agent_error(CliError::config_missing(c.text));
    EXPECT_EQ(info.code, c.code.value_or("ConfigMissing"));
    EXPECT_EQ(info.message, c.message);
    EXPECT_EQ(info.request_id, c.request_id);
  }
}

// Blank ids, ids of 257 characters and ids with a control character are refused. "LAST" must not
// take their place: a marker in the text rules out the fallback even when its id is unusable.
TEST(BuildAgentError, RejectedRequestIdIsAbsent) {
  const std::string long_id(257, 'a');
  // The escape ends before z, which is not a hex digit, so the last id is the letter a, a byte of
  // value 1 and the letter z.
  for (const std::string& id : {std::string("   "), long_id, std::string("a\x01z")}) {
    const AgentErrorInfo info =
        build_agent_error(CliError::unknown("HTTP 500 [E] m (RequestId:" + id + ")"), "LAST");
    EXPECT_FALSE(info.request_id) << id;
  }
}

// Case and separators do not matter, so "Request_Time-Out" is recognized as a timeout. Some rules
// need the complete code: "SlowDown" is a quota error, but "SlowDownPlease" matches no rule and
// takes NotFound from exit code 4.
TEST(CategorizeErrorCode, RulesApplyToTheReducedCode) {
  // exit_code matters when no rule fits the code. Rows that test a rule use 1, which on its own
  // would give Unknown, so their result must come from the code.
  struct Case {
    const char* code;
    int exit_code;
    AgentErrorCategory expected;
  };
  // "BadRequestBody" appears twice to show the fallback: Unknown with exit code 1, InvalidParam
  // with 9. The code with a non-ASCII letter must pass through unmatched and end as Retryable
  // because of its 8.
  const Case cases[] = {
      {"Request_Time-Out", 1, AgentErrorCategory::Retryable},
      {"ServerBusy", 1, AgentErrorCategory::Retryable},
      {"NetworkError", 1, AgentErrorCategory::Retryable},
      {"ServiceTemporarilyUnavailable", 1, AgentErrorCategory::Retryable},
      {"SignatureNotMatch", 1, AgentErrorCategory::AuthError},
      {"Invalid-Access-Key-Id", 1, AgentErrorCategory::AuthError},
      {"NoSuchBucket", 1, AgentErrorCategory::NotFound},
      {"BucketNotFound", 1, AgentErrorCategory::NotFound},
      {"Throttling", 1, AgentErrorCategory::QuotaExceeded},
      {"SlowDown", 1, AgentErrorCategory::QuotaExceeded},
      {"SlowDownPlease", 4, AgentErrorCategory::NotFound},
      {"TooManyRequests", 1, AgentErrorCategory::QuotaExceeded},
      {"MalformedXML", 1, AgentErrorCategory::InvalidParam},
      {"BadRequest", 1, AgentErrorCategory::InvalidParam},
      {"BadRequestBody", 1, AgentErrorCategory::Unknown},
      {"BadRequestBody", 9, AgentErrorCategory::InvalidParam},
      {"Ünsupported", 8, AgentErrorCategory::Retryable},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(categorize_error_code(c.code, c.exit_code), c.expected) << c.code;
  }
}

// Compares compact dumps, so field order, spelling and the number of fields are fixed at once.
// Hints that are not set leave no null behind, and status_code is a member of the struct that is
// not part of this JSON.
TEST(ErrorBodyJson, WithoutHintsHasExactlySixFieldsInDeclaredOrder) {
  const ErrorBody body = error_body_for(CliError::config_missing("endpoint is required"));
  EXPECT_EQ(body.status_code, std::nullopt);
  EXPECT_EQ(error_body_to_ordered_json(body).dump(),
            R"({"code":"ConfigMissing","message":"Configuration missing: endpoint is required",)"
            R"("exit_code":3,"kind":"config_missing","category":"AuthError","suggested_action":)"
            R"("refresh credentials, security token, profile, and IAM/ZIB permissions"})");
  // The same six fields in the plain json form, where they come out sorted by name.
  EXPECT_EQ(error_body_to_json(body).dump(),
            R"({"category":"AuthError","code":"ConfigMissing","exit_code":3,"kind":)"
            R"("config_missing","message":"Configuration missing: endpoint is required",)"
            R"("suggested_action":"refresh credentials, security token, profile, and IAM/ZIB )"
            R"(permissions"})");
}

// The hints are assigned in a different order from the one expected, which shows that the writer
// decides the order: fix_command, doctor_hint, docs_url, after the six standard fields.
TEST(ErrorBodyJson, HintsFollowInDeclaredOrderWhenPresent) {
  ErrorBody body = error_body_for(CliError::validation("bad"));
  body.docs_url = "https://docs.example/x";
  body.fix_command = "jov-zib config init";
  body.doctor_hint = "jov-zib doctor";
  const auto ordered = error_body_to_ordered_json(body);
  std::vector<std::string> keys;
  for (const auto& [key, value] : ordered.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"code", "message", "exit_code", "kind", "category",
                                            "suggested_action", "fix_command", "doctor_hint",
                                            "docs_url"}));
}

}  // namespace
}  // namespace zib::agent
