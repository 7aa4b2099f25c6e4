#pragma once

// The compatibility set's commands as MCP tools: the argument list a tool
// call gives the child program, and the executor that plans a call (the
// default) or runs the program itself with that list. Options become single
// "--name=value" words and positional values follow a "--", so no argument
// value can turn into an option of the child. Calls cannot steer signed
// requests to another profile or endpoint unless the server was started
// with the opt-in. A destructive tool runs only as its command does: the
// child, with no terminal to ask at, needs `force` and, for a critical
// command, the exact `confirm` target.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "mcp/command_tool.hpp"
#include "mcp/executor.hpp"
#include "mcp/server.hpp"
#include "meta_kit/mcp_tool_handler.hpp"
#include "platform/base/expected.hpp"

namespace zib::zibcli::handler {

inline constexpr std::string_view kZibCliMcpServerName = "zib-cli";
// Set to "1" when serve starts to let a call name another profile or
// endpoint than the server's own.
inline constexpr std::string_view kZibCliMcpAllowRedirectVariable =
    "QAVR_ZIB_MCP_ALLOW_ANY_ENDPOINT";
// Set to "1" when serve starts to let an executed call write the
// configuration (config init, config set).
inline constexpr std::string_view kZibCliMcpAllowConfigWriteVariable = "QAVR_ZIB_MCP_ALLOW_CONFIG_WRITE";

// What every tool call of one server shares, read-only: the serve
// invocation's global options and what the server start decided.
struct ZibCliToolContext {
  agent::GlobalArgs global;
  // Hosts (lower case, with port) the `endpoint` argument may name: those
  // of the server's own, the profile's and QAVR_ZIB_ENDPOINT's endpoint.
  std::vector<std::string> endpoint_hosts;
  bool allow_redirect = false;
  bool allow_config_write = false;
};

// The context of a server started with `args`, from the environment and
// the profile.
ZibCliToolContext zib_cli_tool_context(const agent::GlobalArgs& args);

// The parameters given as bare values: source and destination of cp, mv
// and sync; path of the other high-level commands; shell of completion;
// group and action of api.
bool is_positional_tool_parameter(std::string_view command, std::string_view name);

using ZibCliArgvResult = platform::Expected<std::vector<std::string>, agent::CliError>;

// The child's arguments (after the program name) for a call of the catalog
// command `command` with `arguments` (a JSON object). The child is this
// program, which always runs the compatibility set, so the command words
// leave out the set word "zib" ("ls" for "zib ls").
ZibCliArgvResult build_zib_cli_tool_argv(const ZibCliToolContext& context,
                                         std::string_view command,
                                         const nlohmann::json& arguments);

// The compatibility tools' call handler: `serve` is only ever planned.
class ZibCliToolCallHandler : public meta_kit::McpToolCallHandler {
 public:
  explicit ZibCliToolCallHandler(ZibCliToolContext context,
                                 mcp::McpCommandRunner runner = mcp::run_mcp_tool_command);
};

mcp::McpServerHandler build_zib_cli_mcp_server(ZibCliToolContext context);

}  // namespace zib::zibcli::handler
