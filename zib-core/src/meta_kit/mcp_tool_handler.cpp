#include "meta_kit/mcp_tool_handler.hpp"

#include <algorithm>

#include "mcp/tool_argv.hpp"
#include "platform/version/version.hpp"

namespace zib::meta_kit {
namespace {

mcp::McpToolCallResult failure(const agent::CliError& error) {
  return platform::Unexpected(agent::fmt_cli_error(error));
}

}  // namespace

std::vector<mcp::OfferedMcpTool> offered_mcp_tools(const std::vector<McpToolRow>& tools) {
  std::vector<mcp::OfferedMcpTool> specs;
  for (const McpToolRow& tool : tools) {
    mcp::OfferedMcpTool spec;
    spec.tool.name = tool.name;
    spec.tool.description = tool.description;
    spec.tool.input_schema = tool.input_schema;
    spec.destructive = tool.destructive;
    spec.read_only = tool.read_only;
    specs.push_back(std::move(spec));
  }
  return specs;
}

McpToolCallHandler::McpToolCallHandler(McpToolSet tools, mcp::McpCommandRunner runner)
    : set_(std::move(tools)), runner_(std::move(runner)) {}

mcp::McpToolCallResult McpToolCallHandler::call(std::string name, nlohmann::json arguments) {
  auto tool = std::find_if(set_.tools.begin(), set_.tools.end(),
                           [&](const McpToolRow& row) { return row.name == name; });
  if (tool == set_.tools.end())
    return failure(agent::CliError::validation("unknown MCP tool '" + name + "'"));
  if (set_.in_process) {
    if (auto answered = set_.in_process(*tool, arguments)) return std::move(*answered);
  }
  if (!arguments.is_object()) {
    return failure(agent::CliError::validation(name + " arguments must be a JSON object"));
  }
  const bool execute = mcp::flag_argument(arguments, "execute", false);
  auto argv = set_.build_argv(tool->catalog_command, arguments);
  if (!argv) return failure(argv.error());
  if (!execute) {
    return mcp::McpToolOutcome{
        {{"argv", *argv}, {"command", tool->command}, {"execution_status", "planned_not_executed"}}, false};
  }
  for (const auto& [command, refusal] : set_.plan_only) {
    if (command == tool->catalog_command) return failure(agent::CliError::validation(refusal));
  }
  if (set_.check_execution) {
    if (auto allowed = set_.check_execution(tool->catalog_command, arguments); !allowed)
      return failure(allowed.error());
  }
  mcp::McpCommandRun run;
  run.command = tool->command;
  run.args = std::move(*argv);
  return runner_(run);
}

mcp::McpServerHandler new_mcp_tool_server(std::string name, std::shared_ptr<McpToolCallHandler> handler) {
  std::vector<mcp::OfferedMcpTool> specs = offered_mcp_tools(handler->tools());
  return mcp::new_mcp_server_handler(std::move(name), std::string(platform::product_version()),
                                     std::move(specs), std::move(handler));
}

}  // namespace zib::meta_kit
