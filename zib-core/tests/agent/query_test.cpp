/*
 * Runs query expressions against a serialized envelope and checks both the filtered result and the
 * errors. A query sees the whole envelope, not just data, and a failure comes back as a validation
 * error whose text tells a bad expression from a failed evaluation.
 */
#include "agent/query.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "agent/envelope.hpp"

namespace zib::agent {
namespace {

using nlohmann::json;

json sample_envelope() {
  Envelope envelope = Envelope::success(
      "jov-zib ls", json{{"objects", json::array({json{{"key", "a"}, {"size", 1}},
                                                  json{{"key", "b"}, {"size", 22}}})}});
  envelope.with_request_id("R1").with_pagination(Pagination{std::nullopt, std::nullopt, 2});
  return serialize_envelope(envelope);
}

// Blank includes Unicode space: the last query holds U+3000, the ideographic space, and still
// counts as no query.
TEST(ApplyQuery, AbsentOrBlankQueryLeavesTheValue) {
  const json value = sample_envelope();
  for (const std::optional<std::string_view> query :
       {std::optional<std::string_view>(), std::optional<std::string_view>(""),
        std::optional<std::string_view>(" \t\u3000 ")}) {
    const auto result = apply_query(value, query);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, value);
  }
}

TEST(ApplyQuery, FiltersTheWholeEnvelope) {
  const json value = sample_envelope();
  // Surrounding spaces are ignored. Of the sizes 1 and 22 only 22 passes the filter, and the
  // single match still comes back as an array.
  const auto keys = apply_query(value, "  data.objects[?size > `1`].key  ");
  ASSERT_TRUE(keys);
  EXPECT_EQ(*keys, json::array({"b"}));
  const auto meta = apply_query(value, "{id: request_id, total: pagination.total_returned}");
  ASSERT_TRUE(meta);
  EXPECT_EQ(*meta, (json{{"id", "R1"}, {"total", 2}}));
}

TEST(ApplyQuery, BadExpressionIsAValidationErrorNamingTheExpression) {
  const auto result = apply_query(sample_envelope(), " data.[ ");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().variant(), CliErrorVariant::ValidationError);
  EXPECT_EQ(cli_error_exit_code(result.error()), 6);
  // The message quotes the expression after trimming, without the spaces passed in.
  EXPECT_TRUE(result.error().text()->starts_with("invalid --query expression 'data.[': "))
      << *result.error().text();
}

TEST(ApplyQuery, EvaluationFailureIsAValidationError) {
  // This expression parses, but abs needs a number and command is a string, so it fails only
  // during evaluation.
  const auto result = apply_query(sample_envelope(), "abs(command)");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().variant(), CliErrorVariant::ValidationError);
  EXPECT_TRUE(result.error().text()->starts_with("--query evaluation failed for 'abs(command)': "))
      << *result.error().text();
}

}  // namespace
}  // namespace zib::agent
