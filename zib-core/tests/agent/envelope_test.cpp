/*
 * Checks the envelope that wraps a command's result, from construction through its setters to its
 * JSON. Success and failure build the two kinds of envelope, and with_request_id and
 * with_pagination adjust them afterwards. serialize_envelope gives a form with sorted keys,
 * whereas envelope_to_ordered_json and write_envelope_direct keep the declared order, so key order
 * is checked apart from content. The last test covers how the command label depends on the command
 * set of the run.
 */
#include "agent/envelope.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "json_keys.hpp"

namespace zib::agent {
namespace {

using nlohmann::json;

// Overload for ordered_json, whose items come in insertion order, so the result can be compared
// with the declared field order. The using declaration below brings the test_support overload into
// the same scope, and the argument type picks between them.
std::vector<std::string> keys_of(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

using test_support::keys_of;

// The text carries a status, a bracketed code and a request id marker. error_body_for takes it
// apart, which is how the failure tests get 404 and NoSuchKey without setting either.
ErrorBody not_found_body() {
  return error_body_for(CliError::not_found(
      "HTTP 404 [NoSuchKey] The specified key does not exist. (RequestId: 0A1B)"));
}

// Absent fields are treated in two ways: ec and status_code stay as null members, while error
// disappears from the object. The request id is generated, so its length of 26 is checked and not
// its value.
TEST(Envelope, SuccessHasDataNoErrorAndNullsForAbsentFields) {
  const Envelope envelope = Envelope::success("jov-zib ls", json{{"count", 2}});
  EXPECT_TRUE(envelope.is_success());
  EXPECT_EQ(envelope.status(), Status::Success);
  ASSERT_TRUE(envelope.request_id());
  EXPECT_EQ(envelope.request_id()->size(), 26u);
  EXPECT_EQ(envelope.error(), nullptr);

  const json value = serialize_envelope(envelope);
  EXPECT_EQ(keys_of(value), (std::vector<std::string>{"command", "data", "ec", "request_id",
                                                      "status", "status_code", "success"}));
  EXPECT_TRUE(value.at("ec").is_null());
  EXPECT_TRUE(value.at("status_code").is_null());
  EXPECT_EQ(value.at("status"), "success");
  EXPECT_EQ(value.at("success"), true);
  EXPECT_EQ(value.at("data"), (json{{"count", 2}}));
}

// The arguments are identical, so the ids can differ only if one is generated for each
// construction.
TEST(Envelope, EveryEnvelopeGetsAFreshRequestId) {
  const Envelope a = Envelope::success("x", json());
  const Envelope b = Envelope::success("x", json());
  EXPECT_NE(a.request_id(), b.request_id());
}

// A default json() is null. The key must still be there, so that a reader finds data whether or
// not the command produced any.
TEST(Envelope, NullDataPrintsAsNull) {
  const json value = serialize_envelope(Envelope::success("x", json()));
  ASSERT_TRUE(value.contains("data"));
  EXPECT_TRUE(value.at("data").is_null());
}

// On failure data remains as a null member and error joins the keys. The top-level ec repeats
// error.code, and the status taken from the message text is given at the top level.
TEST(Envelope, FailureCarriesTheBodyItsCodeAndStatusButNoData) {
  const Envelope envelope = Envelope::failure("jov-zib object head", not_found_body());
  EXPECT_FALSE(envelope.is_success());
  EXPECT_EQ(envelope.status(), Status::Failed);
  EXPECT_EQ(envelope.data(), nullptr);
  EXPECT_EQ(envelope.ec(), "NoSuchKey");
  EXPECT_EQ(envelope.status_code(), 404);

  const json value = serialize_envelope(envelope);
  EXPECT_EQ(keys_of(value), (std::vector<std::string>{"command", "data", "ec", "error",
                                                      "request_id", "status", "status_code",
                                                      "success"}));
  EXPECT_TRUE(value.at("data").is_null());
  EXPECT_EQ(value.at("ec"), value.at("error").at("code"));
  EXPECT_EQ(value.at("status"), "failed");
  EXPECT_EQ(value.at("status_code"), 404);
  // The six are code, message, exit_code, kind, category and suggested_action. The HTTP status is
  // not repeated inside the error object, and hints add members only when they are set.
  EXPECT_EQ(value.at("error").size(), 6u);
}

TEST(Envelope, WithRequestIdReplacesOrClearsTheId) {
  Envelope envelope = Envelope::success("x", json::object());
  // The return value is dropped here, so this also shows that the setter changes the envelope
  // itself. The second case chains on a temporary instead.
  envelope.with_request_id("svc-1");
  EXPECT_EQ(serialize_envelope(envelope).at("request_id"), "svc-1");
  const json cleared =
      serialize_envelope(Envelope::success("x", json::object()).with_request_id(std::nullopt));
  // Clearing leaves a null member behind; it does not remove the key.
  ASSERT_TRUE(cleared.contains("request_id"));
  EXPECT_TRUE(cleared.at("request_id").is_null());
}

// total_returned is written even at 0, while an unset token leaves no key. The initializer order
// is next_token, next_marker, total_returned, so "t1" is the token and "m1" the marker.
TEST(Envelope, PaginationWritesOnlyThePresentTokens) {
  const json bare = serialize_envelope(
      Envelope::success("x", json::array()).with_pagination(Pagination{{}, {}, 0}));
  EXPECT_EQ(bare.at("pagination"), (json{{"total_returned", 0}}));

  const json full = serialize_envelope(
      Envelope::success("x", json::array()).with_pagination(Pagination{"t1", "m1", 5}));
  EXPECT_EQ(full.at("pagination"),
            (json{{"next_marker", "m1"}, {"next_token", "t1"}, {"total_returned", 5}}));
}

// One envelope goes through both forms. Sorting must reach the nested error and pagination objects
// as well, so keys are compared level by level: the direct form puts next_token before
// next_marker, the sorted form the other way round.
TEST(EnvelopeJsonForms, ValueFormSortsKeysAtEveryLevelDirectFormKeepsDeclaredOrder) {
  Envelope envelope = Envelope::failure("jov-zib object head", not_found_body());
  envelope.with_request_id("01HZX3K9Q4V7N2B8C5D6E7F8G9").with_pagination(Pagination{"t", "m", 1});

  const json value = serialize_envelope(envelope);
  EXPECT_EQ(keys_of(value.at("error")),
            (std::vector<std::string>{"category", "code", "exit_code", "kind", "message",
                                      "suggested_action"}));
  EXPECT_EQ(keys_of(value.at("pagination")),
            (std::vector<std::string>{"next_marker", "next_token", "total_returned"}));

  const auto direct = envelope_to_ordered_json(envelope);
  EXPECT_EQ(keys_of(direct), (std::vector<std::string>{"success", "status", "command",
                                                       "request_id", "status_code", "ec", "data",
                                                       "pagination", "error"}));
  EXPECT_EQ(keys_of(direct.at("error")),
            (std::vector<std::string>{"code", "message", "exit_code", "kind", "category",
                                      "suggested_action"}));
  EXPECT_EQ(keys_of(direct.at("pagination")),
            (std::vector<std::string>{"next_token", "next_marker", "total_returned"}));
}

// Compares the exact text, including the absence of a final newline. The request id is fixed
// because a generated one would differ on each run. A validation error has no HTTP status, so
// status_code prints as null, and the hint follows the six standard error members.
TEST(EnvelopeJsonForms, DirectTextIsPrettyPrintedWithTwoSpaces) {
  ErrorBody body = error_body_for(CliError::validation("missing --bucket"));
  body.doctor_hint = "jov-zib doctor";
  const Envelope envelope =
      Envelope::failure("jov-zib bucket head", body).with_request_id("01HZX3K9Q4V7N2B8C5D6E7F8G9");
  EXPECT_EQ(write_envelope_direct(envelope), R"({
  "success": false,
  "status": "failed",
  "command": "jov-zib bucket head",
  "request_id": "01HZX3K9Q4V7N2B8C5D6E7F8G9",
  "status_code": null,
  "ec": "InvalidParam",
  "data": null,
  "error": {
    "code": "InvalidParam",
    "message": "Validation error: missing --bucket",
    "exit_code": 6,
    "kind": "validation_error",
    "category": "InvalidParam",
    "suggested_action": "validate command arguments and JSON body; run the command with --describe or --help",
    "doctor_hint": "jov-zib doctor"
  }
})");
}

// "jov-zib " at the start of the label becomes "zib " for the compatibility set. The word must be
// complete and followed by more: "jov-zib" alone and "jov-zibx ls" stay as they are, and so do the
// labels of the other two sets.
TEST(EnvelopeForBinary, CompatibilitySetPrintsItsOwnSetWord) {
  struct Case {
    std::optional<CommandSetKind> set;
    const char* label;
    const char* expected;
  };
  const Case cases[] = {
      {CommandSetKind::Compatibility, "jov-zib ls", "zib ls"},
      {std::nullopt, "jov-zib cp upload", "zib cp upload"},
      {CommandSetKind::Compatibility, "jov-zib", "jov-zib"},
      {CommandSetKind::Compatibility, "jov-kelmor ls", "jov-kelmor ls"},
      {CommandSetKind::Compatibility, "jov-zibx ls", "jov-zibx ls"},
      {CommandSetKind::ObjectStorage, "jov-zib ls", "jov-zib ls"},
      {CommandSetKind::Drive, "jov-zib ls", "jov-zib ls"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    RunContext run;
    // A case without a set keeps the default of RunContext, which must rewrite the label just as
    // the compatibility set does.
    if (c.set) run.set = *c.set;
    const Envelope envelope = success_envelope_for_binary(run, c.label, json{{"a", 1}});
    EXPECT_EQ(envelope.command(), c.expected);
    ASSERT_NE(envelope.data(), nullptr);
    EXPECT_EQ(*envelope.data(), (json{{"a", 1}}));
  }
}

}  // namespace
}  // namespace zib::agent
