/*
 * Checks the JMESPath engine on points where a plausible implementation could differ: nesting
 * depth, exact error messages, integers against doubles, code points, stable sorting and extreme
 * slices. Most tests go through run, which expects a value, or failure, which expects an error.
 * Both record a broken expectation and still return something, so the remaining rows of a table
 * are checked too. Tests call compile directly when an error must be found without data or when
 * one expression is used several times.
 */
#include "platform/jmespath/jmespath.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zib::platform::jmespath {
namespace {

using nlohmann::json;

// On an error the returned string makes the caller's comparison fail as well, without ending the
// test.
json run(const std::string& expression, const json& data) {
  auto result = search(expression, data);
  EXPECT_TRUE(result.has_value()) << expression << ": " << result.error().message;
  return result ? *result : json("<error>");
}

// The error returned after an unexpected success has the kind Syntax, so a caller that checks only
// for that kind would pass its own check; the expectation here is what marks the test as failed.
JmesPathError failure(const std::string& expression, const json& data = json::object()) {
  auto result = search(expression, data);
  EXPECT_FALSE(result.has_value()) << expression << " gave " << result->dump();
  return result ? JmesPathError{JmesPathErrorKind::Syntax, "<no error>"} : result.error();
}

std::string repeat(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

TEST(JmesPathDepth, DeepExpressionsAreSyntaxErrorsNotCrashes) {
  const int n = 100000;
  // Each row grows a different construct. The last three chains before the literal have no nested
  // brackets, yet they count as depth as well, and the literal shows that JSON inside backticks is
  // limited too.
  const std::vector<std::string> expressions = {
      repeat("(", n) + "a" + repeat(")", n),
      repeat("!", n) + "a",
      repeat("[", n) + "a" + repeat("]", n),
      repeat("{a:", n) + "a" + repeat("}", n),
      repeat("abs(", n) + "a" + repeat(")", n),
      "a" + repeat(" || a", n),
      "a" + repeat(" == a", n),
      "a" + repeat("[*].a", n),
      "`" + repeat("[", n) + repeat("]", n) + "`",
  };
  for (const auto& expression : expressions) {
    const auto result = compile(expression);
    // Only the first 40 characters are printed, because the expressions run to hundreds of
    // thousands.
    ASSERT_FALSE(result.has_value()) << expression.substr(0, 40);
    EXPECT_EQ(result.error().kind, JmesPathErrorKind::Syntax) << expression.substr(0, 40);
    EXPECT_NE(result.error().message.find("deeper than"), std::string::npos)
        << result.error().message;
  }
}

TEST(JmesPathDepth, LongFlatChainsAndModestNestingStillWork) {
  // Sub-expressions and pipes form flat chains, so their length is free.
  const json data = {{"a", {{"a", 1}}}};
  const auto long_chain = compile("a" + repeat(".a", 5000) + repeat(" | @", 5000));
  ASSERT_TRUE(long_chain.has_value()) << long_chain.error().message;
  // The data is two levels deep: a.a gives 1, the next .a on a number gives null, and null passes
  // unchanged through the other steps and pipes.
  EXPECT_EQ(*long_chain->search(data), json(nullptr));
  EXPECT_EQ(run(repeat("(", 100) + "a.a" + repeat(")", 100), data), json(1));
  // The field is a non-empty object and therefore true, and an odd number of negations turns that
  // into false.
  EXPECT_EQ(run(repeat("!", 101) + "a", data), json(false));
}

TEST(JmesPathErrors, SyntaxMessagesNameExpectationAndPosition) {
  struct Case {
    std::string expression;
    std::string message;
  };
  // Positions start at 0, so the comma in foo[0, 1] is at 5. When something is missing at the end,
  // the position is the length of the text, as 4 for "foo.". In the row with the check mark, the
  // bracket is at 4 by code points but would be at 6 by bytes.
  const Case cases[] = {
      {"foo[0, 1]", "syntax error at position 5: expected ']' but found ','"},
      {"foo.", "syntax error at position 4: expected an identifier, '*', '[' or '{' after '.' "
               "but found end of expression"},
      {"foo bar", "syntax error at position 4: unexpected identifier 'bar'"},
      {"a = b", "syntax error at position 2: expected '==' but found '='"},
      {"foo[#]", "syntax error at position 4: unexpected character '#'"},
      {"\"foo", "syntax error at position 0: unterminated quoted identifier"},
      // Positions count code points, not bytes.
      {"'\xE2\x9C\x93' ]", "syntax error at position 4: unexpected ']'"},
      {"\"f\"(x)", "syntax error at position 0: a quoted identifier cannot name a function"},
      {"sort_by(@, [&a])", "syntax error at position 12: '&' is only allowed in front of a "
                           "function argument"},
  };
  for (const auto& c : cases) {
    const auto error = failure(c.expression);
    EXPECT_EQ(error.kind, JmesPathErrorKind::Syntax) << c.expression;
    EXPECT_EQ(error.message, c.message) << c.expression;
  }
}

TEST(JmesPathErrors, OtherKindsCarryClearMessages) {
  struct Case {
    std::string expression;
    JmesPathErrorKind kind;
    std::string message;
  };
  // Argument numbers in the messages start at 1, unlike positions. In the first sort_by row, a
  // lacks its & and is evaluated as a field of the empty default object, which is why the message
  // says null.
  const Case cases[] = {
      {"nope(@)", JmesPathErrorKind::UnknownFunction, "unknown function nope() at position 0"},
      {"abs(`1`, `2`)", JmesPathErrorKind::InvalidArity,
       "abs() takes 1 argument but 2 were given"},
      {"merge()", JmesPathErrorKind::InvalidArity,
       "merge() takes at least 1 argument but 0 were given"},
      {"join(',', `[1]`)", JmesPathErrorKind::InvalidType,
       "invalid type for argument 2 of join(): expected array[string], got array"},
      {"sort_by(`[]`, a)", JmesPathErrorKind::InvalidType,
       "invalid type for argument 2 of sort_by(): expected expression reference, got null"},
      {"length(&a)", JmesPathErrorKind::InvalidType,
       "invalid type for argument 1 of length(): expected string or array or object, got "
       "expression reference"},
      {"sort_by(`[{\"a\": 1}, {\"a\": \"x\"}]`, &a)", JmesPathErrorKind::InvalidType,
       "invalid type in sort_by(): the expression must give a number for every element, got "
       "string"},
      {"[::0]", JmesPathErrorKind::InvalidValue,
       "invalid slice at position 4: the step cannot be 0"},
  };
  for (const auto& c : cases) {
    const auto error = failure(c.expression);
    EXPECT_EQ(error.kind, c.kind) << c.expression;
    EXPECT_EQ(error.message, c.message) << c.expression;
  }
}

TEST(JmesPathErrors, StaticErrorsAreFoundWithoutEvaluating) {
  // The call is never reached, yet the expression is rejected when compiled.
  EXPECT_EQ(compile("`true` || nope(@)").error().kind, JmesPathErrorKind::UnknownFunction);
  // The function name is known here, so it is the argument count that rejects the expression.
  EXPECT_EQ(compile("`true` || abs()").error().kind, JmesPathErrorKind::InvalidArity);
  // A slice of a missing field would give null when evaluated, so the zero step has to be found
  // when compiling.
  EXPECT_EQ(compile("missing[::0]").error().kind, JmesPathErrorKind::InvalidValue);
}

TEST(JmesPathErrors, InvalidUtf8ExpressionIsRejected) {
  // The byte 0xFF occurs nowhere in valid UTF-8, so even inside a raw string it makes the
  // expression unreadable.
  const auto error = failure("'\xFF'");
  EXPECT_EQ(error.kind, JmesPathErrorKind::Syntax);
  EXPECT_NE(error.message.find("UTF-8"), std::string::npos);
}

TEST(JmesPathNumbers, IntegersStayIntegers) {
  const json data = {{"ints", {1, 2, 3}}, {"mixed", {1, 2.5}}, {"n", -7}, {"f", -1.5}};
  struct Case {
    std::string expression;
    // This needs a check of its own because nlohmann::json treats 2 and 2.0 as equal, so comparing
    // values would not notice a changed type.
    bool integer;
    json value;
  };
  // Integer input gives an integer where the result is whole: avg(ints) is 6 / 3 = 2, but the
  // average of 1 and 2 is 1.5. Float input stays float even when the average is whole, as with
  // 3.0. The last two rows leave the signed 64-bit range: the absolute value 2^63 still fits an
  // unsigned integer, while the sum goes over to a double.
  const Case cases[] = {
      {"sum(ints)", true, 6},
      {"sum(mixed)", false, 3.5},
      {"avg(ints)", true, 2},
      {"avg(`[1, 2]`)", false, 1.5},
      {"avg(`[2.0, 4.0]`)", false, 3.0},
      {"abs(n)", true, 7},
      {"abs(f)", false, 1.5},
      {"ceil(f)", true, -1},
      {"floor(f)", true, -2},
      {"to_number('42')", true, 42},
      {"to_number('42.0')", false, 42.0},
      {"max(ints)", true, 3},
      {"abs(`-9223372036854775808`)", true, json(9223372036854775808ULL)},
      {"sum(`[9223372036854775807, 1]`)", false, 9223372036854775808.0},
  };
  for (const auto& c : cases) {
    const json result = run(c.expression, data);
    // is_number_integer is also true for unsigned values, which the 2^63 row depends on.
    EXPECT_EQ(result.is_number_integer(), c.integer) << c.expression << " gave " << result.dump();
    EXPECT_EQ(result, c.value) << c.expression;
  }
}

TEST(JmesPathNumbers, ToNumberAcceptsOnlyJsonNumbers) {
  // Text that is not exactly a JSON number gives null, not an error. '1e999' has the right form
  // but is too large for a double, so it gives null too.
  for (const char* text : {"' 1'", "'1 '", "'+1'", "'.5'", "'1.'", "'0x10'", "'nan'", "'1e999'",
                           "''"}) {
    EXPECT_EQ(run(std::string("to_number(") + text + ")", json::object()), json(nullptr)) << text;
  }
  EXPECT_EQ(run("to_number('-0.5e1')", json::object()), json(-5.0));
}

TEST(JmesPathNumbers, EqualityIgnoresIntegerOrFloatAndOrderingNeedsNumbers) {
  // The big value is 2^53 + 1, the first integer a double cannot hold. Rounded to a double it
  // would become 2^53 and no longer be greater than the literal below.
  const json data = {{"i", 1}, {"f", 1.0}, {"big", 9007199254740993LL}, {"s", "1"}};
  EXPECT_EQ(run("i == f", data), json(true));
  EXPECT_EQ(run("[i] == [f]", data), json(true));
  EXPECT_EQ(run("{a: i} == {a: f}", data), json(true));
  // Large integers compare exactly, not through doubles.
  EXPECT_EQ(run("big > `9007199254740992`", data), json(true));
  // Ordering a string against a number has no answer and gives null, while == is defined between
  // types and gives false.
  EXPECT_EQ(run("s < i", data), json(nullptr));
  EXPECT_EQ(run("s == i", data), json(false));
}

TEST(JmesPathText, StringsWorkOnCodePoints) {
  const json data = {{"s", "a\xC3\xA9\xF0\x9F\x98\x80"}};  // a, é, 😀
  // The string has 1 + 2 + 4 = 7 bytes but three code points.
  EXPECT_EQ(run("length(s)", data), json(3));
  // The literal is split before the last letter because "a" is a hex digit and would be read as
  // part of the \xA9 escape.
  EXPECT_EQ(run("reverse(s)", data), json("\xF0\x9F\x98\x80\xC3\xA9" "a"));
  // The order is by code point: U+007A, U+00E9, U+1F600.
  EXPECT_EQ(run("sort(['\xF0\x9F\x98\x80', 'z', '\xC3\xA9'])", data),
            json::parse("[\"z\", \"\xC3\xA9\", \"\xF0\x9F\x98\x80\"]"));
  // The two surrogate escapes must be joined into one code point to match the key.
  EXPECT_EQ(run("\"\\ud83d\\ude00\"", json::parse("{\"\xF0\x9F\x98\x80\": 1}")), json(1));
}

TEST(JmesPathLiterals, LegacyUnquotedLiteralIsAString) {
  // Text in backticks that is not JSON is taken as a string, and blanks before it are dropped.
  // Empty backticks are an error, not an empty string.
  EXPECT_EQ(run("`foo`", json::object()), json("foo"));
  EXPECT_EQ(run("`  foo bar`", json::object()), json("foo bar"));
  EXPECT_EQ(failure("``").kind, JmesPathErrorKind::Syntax);
}

TEST(JmesPathFunctions, SortByIsStableAndKeepsWholeElements) {
  const json data = json::parse(R"([{"k": 2, "id": "a"}, {"k": 1, "id": "b"},
                                    {"k": 2, "id": "c"}, {"k": 1, "id": "d"}])");
  // Elements with equal keys keep their input order: b before d for 1, then a before c for 2.
  EXPECT_EQ(run("sort_by(@, &k)[].id", data), json::parse(R"(["b", "d", "a", "c"])"));
  // On a tie the first element wins, so a is chosen over c, and b over d below.
  EXPECT_EQ(run("max_by(@, &k).id", data), json("a"));
  EXPECT_EQ(run("min_by(@, &k).id", data), json("b"));
}

TEST(JmesPathSlices, ExtremeBoundsAndStepsStayInRange) {
  const json data = json::array({0, 1, 2, 3});
  // The first index is taken and the next lies far outside the array. Adding such a step to an
  // index must not overflow; with a negative step the walk starts at the last element, which gives
  // 3.
  EXPECT_EQ(run("[::9223372036854775807]", data), json::array({0}));
  EXPECT_EQ(run("[::-9223372036854775808]", data), json::array({3}));
  // Slice bounds are clamped to the array, so this takes everything, while a single index out of
  // range gives null.
  EXPECT_EQ(run("[-9223372036854775808:9223372036854775807]", data), data);
  EXPECT_EQ(run("[-9223372036854775808]", data), json(nullptr));
  // This index does not fit 64 bits and is refused as syntax, not wrapped to another position.
  EXPECT_EQ(failure("[99999999999999999999]").kind, JmesPathErrorKind::Syntax);
}

TEST(JmesPathExpression, CompiledExpressionIsReusableAndCopyable) {
  auto compiled = compile("people[?age > `30`].name | sort(@)");
  ASSERT_TRUE(compiled.has_value());
  // The copy and the original are searched with different data in turn, which shows that no search
  // leaves anything behind for the next one.
  const Expression copy = *compiled;
  const json first = json::parse(R"({"people": [{"name": "z", "age": 40}, {"name": "a", "age": 31},
                                                {"name": "m", "age": 20}]})");
  const json second = json::parse(R"({"people": []})");
  EXPECT_EQ(*compiled->search(first), json::parse(R"(["a", "z"])"));
  EXPECT_EQ(*copy.search(second), json::array());
  EXPECT_EQ(*copy.search(first), json::parse(R"(["a", "z"])"));
}

}  // namespace
}  // namespace zib::platform::jmespath
