/*
 * Checks the JSON Schema that describes a catalog command's input to MCP clients. Option types
 * come from kelmor_parameter_schema_type, and kelmor_mcp_input_schema joins a command's own
 * parameters with a set of global properties shared between commands. One schema is compared
 * whole, the others by property counts, selected types and the required list, and a hand-made
 * entry shows what happens when a parameter name clashes with a global one.
 */
#include "kelmor/src/handler/model/mcp_input_schema.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/command_parameters.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// The lookup result is dereferenced unchecked, so the path must be one the catalog holds, spelled
// in full with "jov-kelmor" in front.
json schema_of(std::string_view path) {
  return kelmor_mcp_input_schema(*find_kelmor_catalog_entry(path));
}

// Both spellings, top-k and top_k, reach the same option. An option or command the parser does not
// know is typed as "string" instead of failing, as no-such-option and no-such-command show.
TEST(KelmorParameterSchema, TypesFollowTheParsersDefinitionOfTheOption) {
  struct Case {
    std::string_view command;
    std::string_view name;
    std::string_view type;
  };
  const Case cases[] = {
      {"jov-kelmor du", "cost", "boolean"},
      {"jov-kelmor du", "max-depth", "integer"},
      {"jov-kelmor du", "top-k", "integer"},
      {"jov-kelmor du", "top_k", "integer"},
      {"jov-kelmor serve", "port", "integer"},
      {"jov-kelmor serve", "mcp", "boolean"},
      {"jov-kelmor ls", "max-keys", "integer"},
      {"jov-kelmor rm", "force", "boolean"},
      {"jov-kelmor rm", "recursive", "boolean"},
      {"jov-kelmor cp", "source", "string"},
      {"jov-kelmor cp", "no-such-option", "string"},
      {"jov-kelmor no-such-command", "force", "string"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kelmor_parameter_schema_type(c.command, c.name), c.type) << c.command << " " << c.name;
    // The boolean test must agree with the type on every row, including the unknown names, which
    // are not boolean.
    EXPECT_EQ(is_kelmor_boolean_parameter(c.command, c.name), c.type == "boolean") << c.command << " " << c.name;
  }
}

// Object key order does not matter in this comparison, but an extra or missing property fails it.
// Of the ten properties only shell belongs to the command; the other nine are the global ones.
TEST(KelmorMcpInputSchema, CompletionSchemaIsExact) {
  EXPECT_EQ(schema_of("jov-kelmor completion"), json::parse(R"({
    "additionalProperties": false,
    "properties": {
      "describe": {"description": "Pass global --describe to the CLI command", "type": "boolean"},
      "dry_run": {"description": "Pass global --dry-run to the CLI command", "type": "boolean"},
      "endpoint": {"description": "Optional global endpoint override", "type": "string"},
      "execute": {"description": "Execute the CLI command; false returns a plan only", "type": "boolean"},
      "output": {"description": "Output format, defaults to json", "type": "string"},
      "profile": {"description": "Configuration profile name", "type": "string"},
      "quiet": {"description": "Disable prompts and progress output", "type": "boolean"},
      "region": {"description": "Optional global region override", "type": "string"},
      "shell": {"description": "Shell name: bash, zsh, fish, or powershell", "type": "string"},
      "verbose": {"description": "Include extra diagnostic output where supported", "type": "boolean"}
    },
    "required": ["shell"],
    "type": "object"
  })"));
}

TEST(KelmorMcpInputSchema, PropertiesAndRequiredFollowTheCatalog) {
  const json capabilities = schema_of("jov-kelmor capabilities");
  // This command adds nothing of its own, so the count is that of the global properties: the ten
  // of completion less its shell.
  EXPECT_EQ(capabilities["properties"].size(), 9u);
  // With nothing required the list is an empty array; the key is still there.
  EXPECT_EQ(capabilities["required"], json::array());

  const json cp = schema_of("jov-kelmor cp");
  // Taking off the nine global properties leaves 27 that belong to cp, confirm among them.
  EXPECT_EQ(cp["properties"].size(), 36u);
  EXPECT_EQ(cp["properties"]["confirm"]["type"], "string");
  // contains is used because operator[] on a const json object requires the key to exist.
  EXPECT_FALSE(capabilities["properties"].contains("confirm"));
  // Arrays compare in order, so this also fixes source before destination.
  EXPECT_EQ(cp["required"], json::parse(R"(["source", "destination"])"));
  EXPECT_EQ(cp["properties"]["by-name"]["type"], "boolean");
  EXPECT_EQ(cp["properties"]["batch-concurrency"]["type"], "integer");
  // --checkpoint is a switch on the command line.
  EXPECT_EQ(cp["properties"]["checkpoint"]["type"], "boolean");
  // A boolean false closes the object: under JSON Schema an argument outside the listed properties
  // is invalid.
  EXPECT_TRUE(cp["additionalProperties"].is_boolean());
  EXPECT_EQ(cp["additionalProperties"], false);

  const json serve = schema_of("jov-kelmor serve");
  EXPECT_EQ(serve["properties"]["port"]["type"], "integer");
  EXPECT_EQ(serve["properties"]["mcp"]["type"], "boolean");
  EXPECT_EQ(serve["properties"]["transport"]["type"], "string");

  EXPECT_EQ(schema_of("jov-kelmor mkdir")["required"],
            json::parse(R"(["instance", "space", "folder"])"));
}

TEST(KelmorMcpInputSchema, GlobalPropertiesWinOverAParameterOfTheSameName) {
  // The third field marks the row as required, which the last check relies on.
  static constexpr agent::CommandModelParameter kRows[] = {{"verbose", "Local meaning", true}};
  const agent::CommandModelEntry entry{.command = "jov-kelmor clash", .name = "clash", .parameters = kRows};
  const json schema = kelmor_mcp_input_schema(entry);
  EXPECT_EQ(schema["properties"]["verbose"]["description"],
            "Include extra diagnostic output where supported");
  // The clash replaces only the property's text. The row's required mark still reaches the list,
  // so verbose becomes mandatory for this command.
  EXPECT_EQ(schema["required"], json::array({"verbose"}));
}

}  // namespace
}  // namespace zib::kelmor::handler
