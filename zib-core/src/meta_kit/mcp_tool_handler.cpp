#include "meta_kit/mcp_tool_handler.hpp"

#include <algorithm>

#include "mcp/tool_argv.hpp"
#include "mcp/tool_confirm.hpp"
#include "platform/version/version.hpp"

namespace zib::meta_kit {
namespace {

mcp::McpToolCallResult failure(const agent::CliError& error) {
  return platform::Unexpected(agent::fmt_cli_error(error));
}

constexpr std::string_view kStandardInputNote =
    " This tool cannot send content to the command's standard input: with execute=true it runs only together "
    "with dry_run or describe; to upload, run the command from a shell with the content piped in.";

// The command line runs as a dry run or a describe: options are single
// words before any "--", and no value of a call can begin with "-".
bool runs_without_effect(const std::vector<std::string>& argv) {
  for (const std::string& word : argv) {
    if (word == "--") return false;
    if (word == "--dry-run" || word == "--describe") return true;
  }
  return false;
}

agent::CliError standard_input_refused(const McpToolRow& tool) {
  return agent::CliError::validation("MCP tool '" + tool.name + "' cannot send content to the standard input of '" +
                                     tool.command +
                                     "' and does not run it; plan it, run it with dry_run or describe, or run the "
                                     "command from a shell with the content piped in");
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

mcp::ArgumentTypeRules call_argument_type_rules(std::function<bool(std::string_view)> is_reserved) {
  mcp::ArgumentTypeRules rules;
  rules.takes_one_value = [is_reserved = std::move(is_reserved)](std::string_view name) {
    return name == mcp::kConfirmArgument || is_reserved(name);
  };
  return rules;
}

void mark_standard_input_tool(McpToolRow& tool) {
  tool.reads_standard_input = true;
  tool.description += kStandardInputNote;
  if (!tool.input_schema.is_object()) return;
  nlohmann::json& properties = tool.input_schema["properties"];
  if (!properties.is_object() || !properties.contains("execute")) return;
  properties["execute"]["description"] =
      "Execute the CLI command; false returns a plan only. The tool sends no standard input, so execute=true is "
      "refused unless dry_run or describe is set; run the command from a shell with its content piped in to upload";
}

McpToolCallHandler::McpToolCallHandler(McpToolSet tools, mcp::McpCommandRunner runner)
    : set_(std::move(tools)), runner_(std::move(runner)) {}

mcp::McpToolCallResult McpToolCallHandler::call(std::string name, nlohmann::json arguments) {
  auto tool = std::find_if(set_.tools.begin(), set_.tools.end(),
                           [&](const McpToolRow& row) { return row.name == name; });
  if (tool == set_.tools.end())
    return failure(agent::CliError::validation("unknown MCP tool '" + name + "'"));
  // The in-process tools too take their arguments as typed; arguments that
  // are no object are theirs to refuse.
  if (set_.argument_types) {
    if (auto typed = mcp::check_argument_types(tool->command, tool->input_schema, arguments,
                                               set_.argument_types(tool->catalog_command));
        !typed) {
      return failure(typed.error());
    }
  }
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
  // A plan-only command still answers its dry run and its describe, which
  // start nothing.
  for (const auto& [command, refusal] : set_.plan_only) {
    if (command == tool->catalog_command && !runs_without_effect(*argv)) {
      return failure(agent::CliError::validation(refusal));
    }
  }
  if (tool->reads_standard_input && !runs_without_effect(*argv)) return failure(standard_input_refused(*tool));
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
