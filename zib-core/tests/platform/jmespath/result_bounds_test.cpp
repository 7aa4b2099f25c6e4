// Expressions that build values without bound (deeper with every pipe, or
// twice as large) stop with an error instead of exhausting the stack or the
// memory; ordinary expressions are not affected.

#include "platform/jmespath/jmespath.hpp"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace zib::platform::jmespath {
namespace {

using nlohmann::json;

// Joins the step to itself with pipes, so each step works on the value of the one before:
// piped("[@]", 3) gives [@]|[@]|[@]. The count must be at least 1, since one step is written in
// any case.
std::string piped(const std::string& step, std::size_t count) {
  std::string out = step;
  for (std::size_t i = 1; i < count; ++i) out += "|" + step;
  return out;
}

// Counts nested objects along the key "a", so {"a":{"a":1}} gives 2. It walks with a pointer
// instead of recursing, so its stack use does not grow with the depth.
std::size_t depth_of(const json& value) {
  std::size_t depth = 0;
  const json* at = &value;
  while (at->is_object() && at->contains("a")) {
    ++depth;
    at = &(*at)["a"];
  }
  return depth;
}

const json kEnvelope = {{"command", "jov-kelmor ls"},
                        {"status", "success"},
                        {"data", {{"items", json::array({{{"name", "a"}, {"size", 1}}})}}}};

TEST(ResultBounds, RefusesValuesNestedBeyondTheLimit) {
  struct Case {
    const char* name;
    std::string expression;
  };
  // In the third row the first pipe ends the projection, so one step runs on the element and the
  // others wrap the whole list.
  const Case cases[] = {
      {"hash per pipe", piped("{a:@}", 20'000)},
      {"list per pipe", piped("[@]", 20'000)},
      {"hash per pipe, under a projection", "[*]." + piped("{a:@}", 2'000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = search(c.expression, json::array({1}));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, JmesPathErrorKind::InvalidValue);
    EXPECT_NE(result.error().message.find("nests deeper than"), std::string::npos)
        << result.error().message;
  }
}

TEST(ResultBounds, BuildsValuesUpToTheLimit) {
  // Each step adds one level, so the number of steps is the depth of the result. The limit itself
  // is allowed and one more is refused.
  auto result = search(piped("{a:@}", kMaxResultDepth), 1);
  ASSERT_TRUE(result.has_value()) << result.error().message;
  EXPECT_EQ(depth_of(*result), kMaxResultDepth);
  EXPECT_FALSE(search(piped("{a:@}", kMaxResultDepth + 1), 1).has_value());
}

TEST(ResultBounds, RefusesResultsThatGrowWithoutBound) {
  struct Case {
    std::string expression;
    json data;
  };
  // Each step doubles the value, so 22 steps would make 2^22 = 4194304 copies while nesting stays
  // shallow; this is about size, not depth. In the third row the final length would be a small
  // number, so values on the way must be measured too. The join row doubles one string, so string
  // length has to count as well.
  const Case cases[] = {
      {piped("[@,@]", 22), kEnvelope},
      {piped("{a:@,b:@}", 22), kEnvelope},
      {piped("[@,@]", 40) + "|length(@)", kEnvelope},
      {piped("join('', [@,@])", 40), "0123456789abcdef"},
  };
  for (const auto& [expression, data] : cases) {
    SCOPED_TRACE(expression.substr(0, 40));
    auto result = search(expression, data);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind, JmesPathErrorKind::InvalidValue);
    EXPECT_NE(result.error().message.find("larger than"), std::string::npos) << result.error().message;
  }
}

TEST(ResultBounds, OrdinaryQueriesOverLargeDocumentsStillWork) {
  json items = json::array();
  for (int i = 0; i < 40'000; ++i) {
    items.push_back({{"name", "object-" + std::to_string(i)}, {"size", i}, {"etag", "0123456789abcdef"}});
  }
  const json document = {{"data", {{"items", items}}}};
  auto all = search("data.items[?size >= `0`]", document);
  ASSERT_TRUE(all.has_value()) << all.error().message;
  EXPECT_EQ(all->size(), items.size());
  // Flattening joins the two lists, so 80000 elements must still be within the size limit.
  auto doubled = search("[data.items, data.items][]", document);
  ASSERT_TRUE(doubled.has_value()) << doubled.error().message;
  EXPECT_EQ(doubled->size(), 2 * items.size());
  auto eight = search(piped("[@,@]", 3), kEnvelope);
  ASSERT_TRUE(eight.has_value());
  // Three steps give eight copies. They sit in 1 + 2 + 4 = 7 lists, and each list adds two
  // brackets and a comma, hence 7 * 3 = 21 characters.
  EXPECT_EQ(eight->dump().size(), 8 * kEnvelope.dump().size() + 21);
}

}  // namespace
}  // namespace zib::platform::jmespath
