#include "kelmor/src/handler/meta/mcp_input_schema.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kelmor/src/handler/meta/command_parameters.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

json schema_of(std::string_view path) {
  return kelmor_mcp_input_schema(*find_kelmor_catalog_entry(path));
}

TEST(KelmorParameterSchema, TypesFollowTheParameterName) {
  const std::string_view booleans[] = {
      "mcp",          "cost",          "force",          "quiet",          "delete",
      "by-name",      "parents",       "dry_run",        "execute",        "verbose",
      "progress",     "describe",      "recursive",      "list-echo",      "size-only",
      "no-clobber",   "no-manifest",   "no-progress",    "no-list-echo",   "index-enabled",
      "include-parent", "human-readable", "include-uploads", "exact-timestamps",
      "report-failures-only"};
  for (std::string_view name : booleans) {
    EXPECT_TRUE(is_kelmor_boolean_parameter(name)) << name;
    EXPECT_EQ(kelmor_parameter_schema_type(name), "boolean") << name;
  }
  for (std::string_view name : {"port", "top-k", "max-keys", "max-depth", "list-concurrency",
                                "batch-concurrency", "multipart-concurrency"}) {
    EXPECT_FALSE(is_kelmor_boolean_parameter(name)) << name;
    EXPECT_EQ(kelmor_parameter_schema_type(name), "integer") << name;
  }
  for (std::string_view name : {"checkpoint", "bandwidth-limit", "dry-run", "Force", "force ",
                                "source", "shell", ""}) {
    EXPECT_FALSE(is_kelmor_boolean_parameter(name)) << name;
    EXPECT_EQ(kelmor_parameter_schema_type(name), "string") << name;
  }
}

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
  EXPECT_EQ(capabilities["properties"].size(), 9u);
  EXPECT_EQ(capabilities["required"], json::array());

  const json cp = schema_of("jov-kelmor cp");
  EXPECT_EQ(cp["properties"].size(), 36u);
  EXPECT_EQ(cp["properties"]["confirm"]["type"], "string");
  EXPECT_FALSE(capabilities["properties"].contains("confirm"));
  EXPECT_EQ(cp["required"], json::parse(R"(["source", "destination"])"));
  EXPECT_EQ(cp["properties"]["by-name"]["type"], "boolean");
  EXPECT_EQ(cp["properties"]["batch-concurrency"]["type"], "integer");
  EXPECT_EQ(cp["properties"]["checkpoint"]["type"], "string");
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
  static constexpr KelmorCatalogParameter kRows[] = {{"verbose", "Local meaning", true}};
  const KelmorCatalogEntry entry{.command = "jov-kelmor clash", .domain = "clash",
                                 .parameters = kRows};
  const json schema = kelmor_mcp_input_schema(entry);
  EXPECT_EQ(schema["properties"]["verbose"]["description"],
            "Include extra diagnostic output where supported");
  EXPECT_EQ(schema["required"], json::array({"verbose"}));
}

}  // namespace
}  // namespace zib::kelmor::handler
