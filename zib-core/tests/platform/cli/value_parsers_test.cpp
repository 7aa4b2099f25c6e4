/*
 * Runs the boolean, unsigned and signed value parsers over tables of raw text. A parser hands back
 * either normalised text or a reason, and both are compared word for word, so a changed message
 * fails here just as a changed value does. Each test builds its parser, with or without a range,
 * and passes it to one shared checking loop.
 */
#include "platform/cli/value_parsers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zib::platform::cli {
namespace {

struct ParserCase {
  std::string input;
  bool accepted;
  std::string result;  // the normalised text, or the reason
};

// Checks one parser against a whole table. The trace names the input in any failure, since the
// assertions themselves show only the outcome.
void expect_cases(const ValueParser& parser, const std::vector<ParserCase>& cases) {
  for (const ParserCase& c : cases) {
    SCOPED_TRACE("input '" + c.input + "'");
    auto result = parser(c.input);
    // Stops before the text is compared when the outcome is the wrong one. An ASSERT leaves only
    // this helper, so a test that calls it twice still runs its second table.
    ASSERT_EQ(result.has_value(), c.accepted);
    EXPECT_EQ(result ? *result : result.error(), c.result);
  }
}

TEST(ValueParsers, Boolish) {
  std::vector<ParserCase> cases;
  for (const char* yes : {"y", "YES", "t", "True", "on", "1"}) cases.push_back({yes, true, "true"});
  for (const char* no : {"n", "No", "F", "false", "OFF", "0"}) cases.push_back({no, true, "false"});
  // The match covers the whole text: a leading space or one extra letter is refused, not trimmed
  // or cut off.
  for (const char* bad : {"", "maybe", "2", "yess", " true"}) {
    cases.push_back({bad, false, "value was not a boolean"});
  }
  expect_cases(boolish_value_parser(), cases);
}

TEST(ValueParsers, UnsignedIntegers) {
  // 18446744073709551615 is 2^64 - 1, the largest value accepted, and one more is reported as too
  // large. A plus sign and leading zeros vanish from the result, so 007 becomes 7, while a sign
  // without digits is an invalid digit.
  expect_cases(unsigned_integer_parser(),
               {{"0", true, "0"},
                {"+8", true, "8"},
                {"007", true, "7"},
                {"18446744073709551615", true, "18446744073709551615"},
                {"18446744073709551616", false, "number too large to fit in target type"},
                {"100000000000000000000", false, "number too large to fit in target type"},
                {"-1", false, "invalid digit found in string"},
                {"8x", false, "invalid digit found in string"},
                {"1e3", false, "invalid digit found in string"},
                {"+", false, "invalid digit found in string"},
                {" 1", false, "invalid digit found in string"},
                {"", false, "cannot parse integer from empty string"}});
  // Both bounds are inclusive. 65536 is a readable number, so the reason names the range and not
  // the digits.
  expect_cases(unsigned_integer_parser(1, 65535),
               {{"1", true, "1"},
                {"65535", true, "65535"},
                {"0", false, "0 is not in 1..=65535"},
                {"65536", false, "65536 is not in 1..=65535"}});
}

TEST(ValueParsers, SignedIntegers) {
  // Two limits apply in turn. 2147483648 fits in 64 bits and so gets the range message, but
  // 9223372036854775808 is 2^63, too big for a signed 64-bit value, and fails before any range is
  // looked at.
  expect_cases(signed_integer_parser(INT32_MIN, INT32_MAX),
               {{"1000", true, "1000"},
                {"-5", true, "-5"},
                {"+5", true, "5"},
                {"-0", true, "0"},
                {"-2147483648", true, "-2147483648"},
                {"2147483648", false, "2147483648 is not in -2147483648..=2147483647"},
                {"-2147483649", false, "-2147483649 is not in -2147483648..=2147483647"},
                {"9223372036854775808", false, "number too large to fit in target type"},
                {"-9223372036854775809", false, "number too small to fit in target type"},
                {"1.5", false, "invalid digit found in string"},
                {"-", false, "invalid digit found in string"},
                {"", false, "cannot parse integer from empty string"}});
  expect_cases(signed_integer_parser(1, 65535),
               {{"-1", false, "-1 is not in 1..=65535"}, {"+80", true, "80"}});
}

}  // namespace
}  // namespace zib::platform::cli
