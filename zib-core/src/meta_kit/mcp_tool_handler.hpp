#pragma once

// A command set's MCP tools and the handler of their calls, one for every
// set: a call is found by tool name, its arguments become the child's
// command line (the set's own rule), and it is planned (the default) or,
// with execute=true and what the server's opt-ins allow, run as a child of
// the program itself.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agent/error.hpp"
#include "mcp/argument_types.hpp"
#include "mcp/command_tool.hpp"
#include "mcp/executor.hpp"
#include "mcp/server.hpp"
#include "platform/base/expected.hpp"

namespace zib::meta_kit {

// One tool: a command of the set's catalog.
struct McpToolRow {
  std::string name;
  std::string command;          // as shown in a plan and a run's outcome, e.g. "zib cp"
  std::string catalog_command;  // the catalog's path, handed to the set's rules
  std::string description;
  nlohmann::json input_schema;
  bool destructive = false;
  bool read_only = false;
  // The command uploads what it reads on standard input, which a tool call
  // cannot fill: such a call runs only as a dry run or a describe.
  bool reads_standard_input = false;
};

// Type rules under which the arguments that `is_reserved` names, and
// `confirm`, take one value each.
mcp::ArgumentTypeRules call_argument_type_rules(std::function<bool(std::string_view)> is_reserved);

// Marks `tool` as one whose command reads standard input, and says so in
// its description and in its schema's `execute` property.
void mark_standard_input_tool(McpToolRow& tool);

using McpArgvResult = platform::Expected<std::vector<std::string>, agent::CliError>;
using McpCallCheck = platform::Expected<void, agent::CliError>;

struct McpToolSet {
  std::vector<McpToolRow> tools;  // in listing order
  // The child's arguments (after the program name) for a call of the
  // catalog command `command`.
  std::function<McpArgvResult(std::string_view command, const nlohmann::json& arguments)> build_argv;
  // How the arguments of a call of the catalog command `command` are held
  // against the tool's schema before its command line is built.
  std::function<mcp::ArgumentTypeRules(std::string_view command)> argument_types;
  // {catalog command, refusal}: commands that run only as a dry run or a
  // describe, and are otherwise only planned.
  std::vector<std::pair<std::string, std::string>> plan_only;
  // Refuses an executed call that the server's opt-ins do not allow; unset,
  // every call may run.
  std::function<McpCallCheck(std::string_view command, const nlohmann::json& arguments)> check_execution;
  // Answers the tools run in process instead of as a child; nothing for the
  // others. Unset, every tool runs as a child.
  std::function<std::optional<mcp::McpToolCallResult>(const McpToolRow& tool,
                                                      const nlohmann::json& arguments)>
      in_process;
};

// The specs of the tools, in order, for the server's listing.
std::vector<mcp::OfferedMcpTool> offered_mcp_tools(const std::vector<McpToolRow>& tools);

class McpToolCallHandler : public mcp::McpToolExecutor {
 public:
  McpToolCallHandler(McpToolSet tools, mcp::McpCommandRunner runner);

  // An unknown tool, arguments that are not a JSON object and an argument
  // whose JSON type is not the one the tool's schema states fail; without
  // execute=true the outcome is the plan {"argv", "command",
  // "execution_status": "planned_not_executed"}.
  mcp::McpToolCallResult call(std::string name, nlohmann::json arguments) override;

  const std::vector<McpToolRow>& tools() const { return set_.tools; }

 private:
  const McpToolSet set_;
  const mcp::McpCommandRunner runner_;
};

// The server named `name` at the program's version, listing the handler's
// tools and sending their calls to it.
mcp::McpServerHandler new_mcp_tool_server(std::string name, std::shared_ptr<McpToolCallHandler> handler);

}  // namespace zib::meta_kit
