#pragma once

// The input schema of a command tool: a closed JSON object schema whose
// properties are the command's parameters and the nine global arguments
// that every command tool takes (execute, dry_run, describe, profile,
// output, region, endpoint, verbose, quiet).

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zib::mcp {

struct ToolSchemaProperty {
  std::string_view name;
  std::string_view type;  // "boolean" or "string"
  std::string_view description;
};

// The nine global arguments, in this order.
std::span<const ToolSchemaProperty> global_tool_properties();

bool is_global_tool_property(std::string_view name);

// {"type": type, "description": description}.
nlohmann::json tool_schema_property(std::string_view type, std::string_view description);

// Adds the nine global arguments to `properties`, replacing any of the
// same name.
void add_global_tool_properties(nlohmann::json& properties);

// {"type": "object", "properties", "required", "additionalProperties": false}.
nlohmann::json closed_object_schema(nlohmann::json properties, nlohmann::json required);

}  // namespace zib::mcp
