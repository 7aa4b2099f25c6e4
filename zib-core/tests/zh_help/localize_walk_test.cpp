// The table-driven walk behind every set's Chinese JSON output.

#include "zh_help/localize_walk.hpp"

#include <gtest/gtest.h>

#include <array>

#include <nlohmann/json.hpp>

namespace zib::uni {
namespace {

using nlohmann::json;

enum State : ZhWalkState { Plain, Prose, Listed, Frozen };

constexpr std::array<std::string_view, 1> kText = {"text"};
constexpr std::array<std::string_view, 2> kProseKeys = {"notes", "guide"};
constexpr std::array<std::string_view, 1> kIdKeys = {"id"};
constexpr std::array<std::string_view, 1> kList = {"list"};
constexpr std::span<const std::string_view> kAnyKey = {};

// "text" holding a string is prose; "notes"/"guide" make everything below
// prose except "id"; "list" holds a list whose string elements are prose.
constexpr std::array<ZhWalkRule, 5> kMembers = {{
    {kAnyZhState, kIdKeys, ZhValueShape::Any, Frozen},
    {kAnyZhState, kText, ZhValueShape::String, Prose},
    {zh_states(Plain), kProseKeys, ZhValueShape::Any, Prose},
    {zh_states(Plain), kList, ZhValueShape::Any, Listed},
    {zh_states(Listed), kAnyKey, ZhValueShape::Any, Plain},
}};
constexpr std::array<ZhWalkRule, 2> kElements = {{
    {zh_states(Listed), kAnyKey, ZhValueShape::String, Prose},
    {zh_states(Listed), kAnyKey, ZhValueShape::Object, Plain},
}};
constexpr std::array<ZhEntry, 4> kTexts = {
    {{"Hello", "你好"}, {"Kept", "保留"}, {"Hello", "哈喽"}, {"World", "世界"}}};
constexpr std::array<std::string_view, 1> kKept = {"Kept"};

constexpr ZhWalkTable kTable = {
    .start = Plain,
    .translating = zh_states(Prose),
    .frozen = zh_states(Frozen),
    .member_rules = kMembers,
    .element_rules = kElements,
    .kept_texts = kKept,
    .texts = kTexts,
};

json localized(json value) {
  localize_json(value, kTable);
  return value;
}

TEST(LocalizeWalk, RulesDecideWhichStringsChange) {
  struct Case {
    const char* what;
    json input;
    json expected;
  };
  const Case cases[] = {
      {"a root string starts outside prose", json("Hello"), json("Hello")},
      {"a prose member", {{"text", "Hello"}, {"other", "Hello"}}, {{"text", "你好"}, {"other", "Hello"}}},
      {"a rule's shape is checked", {{"text", {{"a", "Hello"}}}}, {{"text", {{"a", "Hello"}}}}},
      {"prose reaches nested containers",
       {{"notes", {{"a", {"Hello", {{"b", "World"}}}}}}},
       {{"notes", {{"a", {"你好", {{"b", "世界"}}}}}}}},
      {"frozen members stay below prose", {{"guide", {{"id", "Hello"}, {"x", "World"}}}},
       {{"guide", {{"id", "Hello"}, {"x", "世界"}}}}},
      {"frozen values stay whatever lies below", {{"id", {{"text", "Hello"}}}}, {{"id", {{"text", "Hello"}}}}},
      {"element rules see the element's shape; a nested list keeps the state",
       {{"list", {"Hello", {{"x", "World"}, {"text", "World"}}, {"World"}}}},
       {{"list", {"你好", {{"x", "World"}, {"text", "世界"}}, {"世界"}}}}},
      {"kept texts, near misses and other values stay",
       {{"notes", {"Kept", "hello", "Hello ", "", 3, true, nullptr}}},
       {{"notes", {"Kept", "hello", "Hello ", "", 3, true, nullptr}}}},
      {"the first row holding a text wins", {{"notes", {"Hello", "World"}}}, {{"notes", {"你好", "世界"}}}},
  };
  for (const Case& c : cases) EXPECT_EQ(localized(c.input), c.expected) << c.what;
}

TEST(LocalizeWalk, TableLookupIsExactAndHonoursKeptTexts) {
  EXPECT_EQ(zh_table_text(kTable, "Hello"), "你好");
  EXPECT_EQ(zh_table_text(kTable, "World"), "世界");
  EXPECT_FALSE(zh_table_text(kTable, "Kept"));
  EXPECT_FALSE(zh_table_text(kTable, "World\n"));
  EXPECT_FALSE(zh_table_text(kTable, ""));
}

TEST(LocalizeWalk, StateSetsHoldTheirStates) {
  EXPECT_EQ(zh_states(), 0u);
  EXPECT_EQ(zh_states(Plain, Frozen), 0b1001u);
  EXPECT_EQ(zh_states(ZhWalkState{31}), 0x80000000u);
}

}  // namespace
}  // namespace zib::uni
