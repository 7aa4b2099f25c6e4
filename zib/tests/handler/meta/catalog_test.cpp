// The object-storage command catalog.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "zib/src/handler/meta/catalog.hpp"
#include "zib/src/registry/capability_rows.hpp"

namespace zib::jovzib::handler {
namespace {

// Builds the command catalog for "jov-zib" and checks its rows, the names and parameter types they
// rest on, and the schema made for a single capability row. The catalog opens with the curated
// capabilities in registry order and goes on with further commands. A row becomes a
// SkillDefinition first, and to_json then adds the usage record that names its MCP tool.
TEST(ZibCatalog, OneDefinitionPerCapabilityAndUncoveredLeaf) {
  const std::vector<SkillDefinition> catalog = command_catalog("jov-zib");
  ASSERT_GT(catalog.size(), 29u);
  std::set<std::string> names;
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    const SkillDefinition& row = catalog[i];
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    // The row is const, and the const operator[] of nlohmann::json requires the key to exist, so
    // "properties" must be present in every input schema.
    EXPECT_TRUE(row.input_schema["properties"].contains("execute")) << row.name;
    EXPECT_FALSE(row.examples.empty()) << row.name;
    // Only the first 29 rows are tied to the curated list, index by index; the size assertion
    // above keeps the catalog from ending before them.
    if (i < 29) {
      EXPECT_EQ(row.command, registry::curated_capabilities()[i].command);
    }
  }
  // The group "bucket" gets no definition of its own, while the leaf "config init" does.
  EXPECT_FALSE(names.contains("jov_zib_bucket"));
  EXPECT_TRUE(names.contains("jov_zib_config_init"));
  const auto ls = std::find_if(catalog.begin(), catalog.end(),
                               [](const SkillDefinition& row) { return row.command == "jov-zib ls"; });
  ASSERT_NE(ls, catalog.end());
  const nlohmann::json json = to_json(*ls, "jov-zib");
  EXPECT_EQ(json["schema_version"], "zib-skill-v1");
  EXPECT_EQ(json["usage"]["mcp_tool_name"], "jov_zib_ls");
  EXPECT_EQ(json["usage"]["serve_reads_exported_files"], false);
}

TEST(ZibCatalog, NamesAndParameterTypes) {
  // Spaces and hyphens both become underscores, so "jov-zib bucket head" gives
  // "jov_zib_bucket_head"; a name with neither passes through unchanged.
  EXPECT_EQ(skill_tool_name("jov-zib bucket head"), "jov_zib_bucket_head");
  EXPECT_EQ(skill_tool_name("plain"), "plain");
  // Types come from the parser's definition of the command's option.
  EXPECT_EQ(skill_parameter_type("jov-zib ls", "max-keys"), "integer");
  EXPECT_EQ(skill_parameter_type("jov-zib du", "max-depth"), "integer");
  EXPECT_EQ(skill_parameter_type("jov-zib du", "cost"), "boolean");
  EXPECT_EQ(skill_parameter_type("jov-zib rm", "recursive"), "boolean");
  EXPECT_EQ(skill_parameter_type("jov-zib ls", "bucket"), "string");
  // An option the command does not have falls back to "string" instead of failing.
  EXPECT_EQ(skill_parameter_type("jov-zib ls", "no-such-option"), "string");
}

TEST(ZibCatalog, RowWithoutParametersStillTakesExecute) {
  agent::CapabilityRow row;
  row.command = "jov-zib ls";
  const SkillDefinition definition = skill_definition_for_row(row, "jov-zib");
  // The schema is closed, so it lists the arguments every call may give.
  const nlohmann::json& properties = definition.input_schema["properties"];
  EXPECT_EQ(properties.size(), 11u);
  for (const char* name : {"execute", "dry_run", "describe", "profile", "output", "region", "endpoint", "verbose",
                           "quiet", "control_endpoint", "no_color"}) {
    EXPECT_TRUE(properties.contains(name)) << name;
  }
  EXPECT_EQ(definition.input_schema["additionalProperties"], false);
  EXPECT_EQ(definition.input_schema["required"], nlohmann::json::array());
  // With no example in the row, the definition falls back to the command's own help call, so
  // examples is never empty here.
  EXPECT_EQ(definition.examples, std::vector<std::string>{"jov-zib ls --help"});
}

}  // namespace
}  // namespace zib::jovzib::handler
