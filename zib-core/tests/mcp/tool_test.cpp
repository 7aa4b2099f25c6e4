/*
 * Checks how an offered tool becomes the record that clients see: its marks are turned into hints,
 * its input schema is made to declare an object, and the result is written as JSON. Each test
 * starts from the same minimal tool, changes the part it is about and passes it through
 * annotate_mcp_tool; the JSON test then feeds that result to mcp_tool_json.
 */
#include "mcp/tool.hpp"

#include <optional>

#include <gtest/gtest.h>

namespace zib::mcp {
namespace {

// The schema is already complete and the annotations are unset by default, so whatever hints
// appear in a test come from the two marks or from the annotations it passes in.
OfferedMcpTool make_offered_tool(bool read_only, bool destructive,
                      std::optional<McpToolAnnotations> annotations = std::nullopt) {
  OfferedMcpTool spec;
  spec.tool.name = "t";
  spec.tool.description = "d";
  spec.tool.input_schema = {{"type", "object"}};
  spec.tool.annotations = std::move(annotations);
  spec.read_only = read_only;
  spec.destructive = destructive;
  return spec;
}

struct HintCase {
  const char* label;
  bool read_only;
  bool destructive;
  bool want_read_only_hint;
  bool want_destructive_hint;
};

// A tool is advertised as read-only only when its set says it never changes
// anything; an unmarked tool that writes (copy, upload, mkdir) must not let
// clients run it unasked.
TEST(AnnotateMcpToolTest, HintsFollowTheOfferedMarks) {
  // The four rows cover each combination of the two marks. Read-only needs its own mark and the
  // absence of the destructive one, so the last row ends with false and true.
  const HintCase cases[] = {
      {"writes, low risk", false, false, false, false},
      {"never changes anything", true, false, true, false},
      {"high risk", false, true, false, true},
      {"contradictory marks: destructive wins", true, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto tool = annotate_mcp_tool(make_offered_tool(c.read_only, c.destructive));
    // The hints are read through this optional, so the test must stop here when annotations are
    // missing.
    ASSERT_TRUE(tool.annotations);
    EXPECT_EQ(tool.annotations->read_only_hint, c.want_read_only_hint);
    EXPECT_EQ(tool.annotations->destructive_hint, c.want_destructive_hint);
    // These members are optional, so the checks ask whether a value is present, not whether it is
    // false. The marks say nothing about them, and they must stay unset instead of becoming a
    // claim.
    EXPECT_FALSE(tool.annotations->title);
    EXPECT_FALSE(tool.annotations->idempotent_hint);
    EXPECT_FALSE(tool.annotations->open_world_hint);
  }
}

TEST(AnnotateMcpToolTest, KeepsHintsTheToolAlreadySets) {
  McpToolAnnotations given;
  given.title = "Title";
  given.read_only_hint = false;
  given.idempotent_hint = true;
  // The given title and idempotent hint come through unchanged while the gap is filled from the
  // marks, so filling works member by member and does not replace the annotations as a whole.
  const auto tool = annotate_mcp_tool(make_offered_tool(true, true, given));
  EXPECT_EQ(tool.annotations->title, "Title");
  EXPECT_EQ(tool.annotations->read_only_hint, false);
  EXPECT_EQ(tool.annotations->destructive_hint, true);  // unset, taken from the mark
  EXPECT_EQ(tool.annotations->idempotent_hint, true);
  EXPECT_FALSE(tool.annotations->open_world_hint);

  // The reverse gap: the destructive hint is given and the read-only hint is missing, so the
  // latter becomes true from the mark.
  McpToolAnnotations only_destructive;
  only_destructive.destructive_hint = false;
  const auto other = annotate_mcp_tool(make_offered_tool(true, false, only_destructive));
  EXPECT_EQ(other.annotations->read_only_hint, true);
  EXPECT_EQ(other.annotations->destructive_hint, false);
}

// Standard clients reject the whole tool list when one input schema lacks
// "type": "object".
TEST(AnnotateMcpToolTest, InputSchemaAlwaysDeclaresAnObject) {
  // A null or an array is replaced by a bare object schema. A schema that is already an object
  // keeps its members and gains "type" if it lacks it, so "properties" and "required" survive.
  const struct {
    const char* label;
    nlohmann::json given;
    nlohmann::json want;
  } cases[] = {
      {"empty object", nlohmann::json::object(), {{"type", "object"}}},
      {"null", nlohmann::json(), {{"type", "object"}}},
      {"not an object", nlohmann::json::array(), {{"type", "object"}}},
      {"properties without type",
       {{"properties", {{"a", {{"type", "string"}}}}}},
       {{"type", "object"}, {"properties", {{"a", {{"type", "string"}}}}}}},
      {"complete", {{"type", "object"}, {"required", {"a"}}}, {{"type", "object"}, {"required", {"a"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto spec = make_offered_tool(false, false);
    spec.tool.input_schema = c.given;
    EXPECT_EQ(annotate_mcp_tool(spec).input_schema, c.want);
  }
}

TEST(McpToolJsonTest, WritesTheProtocolRecordLeavingUnsetMembersOut) {
  OfferedMcpTool spec = make_offered_tool(true, false);
  const auto plain = mcp_tool_json(annotate_mcp_tool(spec));
  // The whole record is compared, so an unset title, output schema or hint that was written as
  // null would fail here.
  EXPECT_EQ(plain, nlohmann::json::parse(R"({
    "name": "t", "description": "d", "inputSchema": {"type": "object"},
    "annotations": {"readOnlyHint": true, "destructiveHint": false}})"));

  spec.tool.title = "Nice";
  spec.tool.output_schema = nlohmann::json{{"type", "object"}};
  // The members in order are title, read-only, destructive, idempotent and open-world. The two
  // empty ones are filled from the marks, and the idempotent false must be written out, since
  // false is a set value. This title is separate from the tool's own.
  spec.tool.annotations = McpToolAnnotations{"Shown", std::nullopt, std::nullopt, false, true};
  const auto full = mcp_tool_json(annotate_mcp_tool(spec));
  EXPECT_EQ(full["title"], "Nice");
  EXPECT_EQ(full["outputSchema"], nlohmann::json({{"type", "object"}}));
  EXPECT_EQ(full["annotations"], nlohmann::json::parse(R"({"title": "Shown",
    "readOnlyHint": true, "destructiveHint": false, "idempotentHint": false,
    "openWorldHint": true})"));
}

}  // namespace
}  // namespace zib::mcp
