// Chinese prose of the compatibility set's records.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "zibcli/src/handler/meta/zib_cli_zh.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;

// Takes its argument by value because localize_zib_cli_output rewrites the JSON in place; callers
// can pass const records and still compare them with the result afterwards.
json localized(json value) {
  localize_zib_cli_output(value);
  return value;
}

// Each case runs one record through the walk and compares the whole JSON value, so an unwanted
// change anywhere in it fails as surely as a missing translation.
TEST(ZibCliZh, OnlyWholeTableTextsAtProsePlacesChange) {
  struct Case {
    const char* what;
    json input;
    json expected;
  };
  // In these nested braces, a list whose elements are all pairs starting with a string becomes an
  // object, while a lone {"text"} becomes a one-element array. Thus "list" under scenario_routing
  // holds an array, and "examples" holds an array with one object. Adding or dropping a brace
  // level can silently change which shape a case exercises. The near misses differ from table
  // texts by one character each: a lower-case first letter, a leading space and a final period.
  const Case cases[] = {
      {"a command record changes only its description",
       {{"command", "zib cp"}, {"description", "Copy local files, ZIB objects, or prefixes"}},
       {{"command", "zib cp"}, {"description", "复制本地文件、ZIB 对象或前缀"}}},
      {"near misses stay English",
       {{"a", {{"description", "copy local files, ZIB objects, or prefixes"}}},
        {"b", {{"description", " Start or plan MCP serving"}}},
        {"c", {{"description", "Start or plan MCP serving."}}}},
       {{"a", {{"description", "copy local files, ZIB objects, or prefixes"}}},
        {"b", {{"description", " Start or plan MCP serving"}}},
        {"c", {{"description", "Start or plan MCP serving."}}}}},
      {"top-level strings and arrays stay English", json("Start or plan MCP serving"),
       json("Start or plan MCP serving")},
      {"top-level array", json::array({"Start or plan MCP serving"}), json::array({"Start or plan MCP serving"})},
      {"routing translates member strings, not array elements",
       {{"scenario_routing", {{"serve", "Start or plan MCP serving"}, {"list", {"Start or plan MCP serving"}}}}},
       {{"scenario_routing", {{"serve", "启动或规划 MCP 服务"}, {"list", {"Start or plan MCP serving"}}}}}},
      {"examples and other frozen keys never change",
       {{"examples", {{{"description", "Start or plan MCP serving"}}}},
        {"name", {{"description", "Start or plan MCP serving"}}}},
       {{"examples", {{{"description", "Start or plan MCP serving"}}}},
        {"name", {{"description", "Start or plan MCP serving"}}}}},
      {"a non-string description is walked like any member",
       {{"description", {{"description", "Output format, defaults to json"}}}},
       {{"description", {{"description", "输出格式，默认为 json"}}}}},
  };
  // EXPECT_EQ lets the remaining cases run after a mismatch, and c.what tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(localized(c.input), c.expected) << c.what;
}

// Under "properties" the keys are parameter names, so a parameter called "name" must have its
// description translated, although a "name" key elsewhere shields its contents from the walk.
TEST(ZibCliZh, InputSchemaPropertiesKeepTheirNamesAndTranslateDescriptions) {
  const json schema = {
      {"type", "object"},
      {"additionalProperties", false},
      {"required", {"path"}},
      {"properties",
       {{"output", {{"type", "string"}, {"description", "Output format, defaults to json"}}},
        {"path", {{"type", "string"}, {"description", "Local path or zib://bucket/key source"}}},
        {"name", {{"type", "string"}, {"description", "Name pattern"}}}}}};
  // Starting from a full copy means type, required and additionalProperties must come through
  // unchanged; only the three descriptions are replaced.
  json expected = schema;
  expected["properties"]["output"]["description"] = "输出格式，默认为 json";
  expected["properties"]["path"]["description"] = "本地路径或 zib://bucket/key 源";
  expected["properties"]["name"]["description"] = "名称匹配模式";
  EXPECT_EQ(localized(schema), expected);
}

// The members of high_level_semantics are prose under keys of their own, such as "listing", so
// they are translated without being called "description".
TEST(ZibCliZh, TheWalkIsIdempotentAndTheTableExact) {
  const json record = {{"description", "Morvane ZIB CLI high-level object storage workflows and utilities"},
                       {"high_level_semantics",
                        {{"listing", "All object/prefix listing scenarios use delimiter=\"/\"."},
                         {"delete", "Recursive deletes use planned object deletes; bottom-up directory delete "
                                    "ordering is not required."}}}};
  const json once = localized(record);
  EXPECT_EQ(once["description"], "Morvane ZIB CLI 高层对象存储工作流和实用工具");
  EXPECT_EQ(once["high_level_semantics"]["listing"], "所有对象/前缀列举场景都使用 delimiter=\"/\"。");
  // A second pass must find nothing left to translate, so output that is already Chinese survives
  // being localized again.
  EXPECT_EQ(localized(once), once);
  EXPECT_EQ(zib_cli_chinese_text("HTTP method: GET or PUT"), "HTTP method：GET 或 PUT");
  // Differs from the lookup above only in the case of "HTTP", which is enough to miss; a miss
  // gives a result that tests false rather than the English text.
  EXPECT_FALSE(zib_cli_chinese_text("http method: GET or PUT"));
}

}  // namespace
}  // namespace zib::zibcli::handler
