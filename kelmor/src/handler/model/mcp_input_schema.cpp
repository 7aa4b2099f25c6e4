#include "kelmor/src/handler/model/mcp_input_schema.hpp"

#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/command_parameters.hpp"
#include "mcp/tool_confirm.hpp"
#include "mcp/tool_schema.hpp"

namespace zib::kelmor::handler {

nlohmann::json kelmor_mcp_input_schema(const agent::CommandModelEntry& entry) {
  nlohmann::json properties = nlohmann::json::object();
  nlohmann::json required = nlohmann::json::array();
  for (const agent::CommandModelParameter& row : entry.parameters) {
    properties[std::string(row.name)] =
        mcp::tool_schema_property(kelmor_parameter_schema_type(entry.command, row.name), row.description);
    if (row.required) required.push_back(row.name);
  }
  mcp::add_global_tool_properties(properties);
  if (entry.supports_force) {
    // Critical work needs the exact target; the tool call passes it on.
    mcp::add_confirm_tool_property(properties);
  }
  return mcp::closed_object_schema(std::move(properties), std::move(required));
}

}  // namespace zib::kelmor::handler
