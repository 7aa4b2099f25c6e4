/*
 * Builds the input schema of command tools from one constant table of global arguments. The same
 * table feeds the properties added to a schema, the name test and the span handed out, so the
 * three cannot disagree. A finished property object is then wrapped by closed_object_schema.
 */
#include "mcp/tool_schema.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace zib::mcp {
namespace {

// The size must match the rows: a missing row would leave an entry with an empty name, which would
// then be added as a property named "".
constexpr std::array<ToolSchemaProperty, 9> kGlobalProperties = {{
    {"execute", "boolean", "Execute the CLI command; false returns a plan only"},
    {"dry_run", "boolean", "Pass global --dry-run to the CLI command"},
    {"describe", "boolean", "Pass global --describe to the CLI command"},
    {"profile", "string", "Configuration profile name"},
    {"output", "string", "Output format, defaults to json"},
    {"region", "string", "Optional global region override"},
    {"endpoint", "string", "Optional global endpoint override"},
    {"verbose", "boolean", "Include extra diagnostic output where supported"},
    {"quiet", "boolean", "Disable prompts and progress output"},
}};

}  // namespace

std::span<const ToolSchemaProperty> global_tool_properties() { return kGlobalProperties; }

bool is_global_tool_property(std::string_view name) {
  return std::any_of(kGlobalProperties.begin(), kGlobalProperties.end(),
                     [&](const ToolSchemaProperty& property) { return property.name == name; });
}

nlohmann::json tool_schema_property(std::string_view type, std::string_view description) {
  // nlohmann::json turns a braced list of pairs that start with strings into an object, not an
  // array.
  return nlohmann::json{{"type", type}, {"description", description}};
}

void add_global_tool_properties(nlohmann::json& properties) {
  for (const ToolSchemaProperty& global : kGlobalProperties) {
    properties[std::string(global.name)] = tool_schema_property(global.type, global.description);
  }
}

nlohmann::json closed_object_schema(nlohmann::json properties, nlohmann::json required) {
  return nlohmann::json{{"type", "object"},
                        {"properties", std::move(properties)},
                        {"required", std::move(required)},
                        {"additionalProperties", false}};
}

}  // namespace zib::mcp
