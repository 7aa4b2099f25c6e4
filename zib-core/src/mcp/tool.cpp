/*
 * Turns an offered tool into the JSON record that clients list. Annotating comes first, filling in
 * missing hints and the input schema; rendering then copies the tool as it stands and adds nothing
 * of its own. Optional members become keys only when they are set.
 */
#include "mcp/tool.hpp"

#include <utility>

namespace zib::mcp {
namespace {

// Clients reject a whole tool list when one input schema is not an object
// schema, so a missing or non-object schema becomes the empty object schema.
nlohmann::json object_input_schema(nlohmann::json schema) {
  if (!schema.is_object()) schema = nlohmann::json::object();
  if (!schema.contains("type")) schema["type"] = "object";
  return schema;
}

void put_optional(nlohmann::json& out, const char* key, const std::optional<bool>& value) {
  // Tests whether a value is present, not whether it is true: a hint set to false is still
  // written.
  if (value) out[key] = *value;
}

nlohmann::json annotations_json(const McpToolAnnotations& annotations) {
  nlohmann::json out = nlohmann::json::object();
  if (annotations.title) out["title"] = *annotations.title;
  put_optional(out, "readOnlyHint", annotations.read_only_hint);
  put_optional(out, "destructiveHint", annotations.destructive_hint);
  put_optional(out, "idempotentHint", annotations.idempotent_hint);
  put_optional(out, "openWorldHint", annotations.open_world_hint);
  return out;
}

}  // namespace

McpTool annotate_mcp_tool(OfferedMcpTool spec) {
  McpTool tool = std::move(spec.tool);
  McpToolAnnotations annotations = tool.annotations.value_or(McpToolAnnotations{});
  // The destructive mark wins over read_only: a tool carrying both gets readOnlyHint false and
  // destructiveHint true. Reading spec here is fine, since only its tool member was moved from.
  if (!annotations.read_only_hint) annotations.read_only_hint = spec.read_only && !spec.destructive;
  if (!annotations.destructive_hint) annotations.destructive_hint = spec.destructive;
  tool.annotations = std::move(annotations);
  tool.input_schema = object_input_schema(std::move(tool.input_schema));
  return tool;
}

nlohmann::json mcp_tool_json(const McpTool& tool) {
  nlohmann::json out = {
      {"name", tool.name},
      {"description", tool.description},
      {"inputSchema", tool.input_schema},
  };
  if (tool.title) out["title"] = *tool.title;
  if (tool.output_schema) out["outputSchema"] = *tool.output_schema;
  if (tool.annotations) out["annotations"] = annotations_json(*tool.annotations);
  return out;
}

}  // namespace zib::mcp
