#pragma once

// The tools an MCP server offers: the record clients see in tools/list and
// the OfferedMcpTool a command set hands to the server to build it.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zib::mcp {

// Hints for clients about what a tool does. Unset members are left out of
// the listing.
struct McpToolAnnotations {
  std::optional<std::string> title;
  std::optional<bool> read_only_hint;
  std::optional<bool> destructive_hint;
  std::optional<bool> idempotent_hint;
  std::optional<bool> open_world_hint;
};

struct McpTool {
  std::string name;
  std::optional<std::string> title;
  std::string description;
  // A JSON Schema object describing the arguments.
  nlohmann::json input_schema = nlohmann::json::object();
  std::optional<nlohmann::json> output_schema;
  std::optional<McpToolAnnotations> annotations;
};

// One tool as a command set offers it.
struct OfferedMcpTool {
  McpTool tool;
  // The command's risk level is high or critical.
  bool destructive = false;
  // The command writes nothing: no remote data, no setting, no local file
  // it would create or change (a download, the configuration, the
  // credentials, an exported pack). Every set marks it from its own command
  // metadata; it alone decides readOnlyHint, so clients may run such tools
  // unasked.
  bool read_only = false;
};

// The tool as it is listed: annotations completed from the OfferedMcpTool marks
// (readOnlyHint exactly for the tools that write nothing; destructiveHint
// from the destructive mark; values the tool already sets are kept), and an
// input schema that always declares "type": "object".
McpTool annotate_mcp_tool(OfferedMcpTool spec);

// The tool record of tools/list.
nlohmann::json mcp_tool_json(const McpTool& tool);

}  // namespace zib::mcp
