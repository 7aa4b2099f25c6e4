#pragma once

// `jov-zib serve`: the startup plan, and the MCP server with one tool per
// skill definition of the command catalog. A tool call plans its command
// line by default and runs it as a child of the program itself only when
// asked to execute; the tool of `jov-zib api` runs the api command in
// process.

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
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
#include "zib/src/cli/utility_options.hpp"

namespace zib::jovzib::handler {

inline constexpr std::string_view kZibMcpServerName = "jov-storage-uni-cli";
// Set to "1" when serve starts to let a call name another profile,
// endpoint or control endpoint than the server's own.
inline constexpr std::string_view kZibMcpAllowRedirectVariable = "JOV_ZIB_MCP_ALLOW_ANY_ENDPOINT";

// Set to "1" when serve starts to let a call execute `config set` or
// `config init`, which write the configuration or credentials files.
inline constexpr std::string_view kZibMcpAllowConfigWriteVariable = "JOV_ZIB_MCP_ALLOW_CONFIG_WRITE";

nlohmann::json plan_serve(const cli::ServeArgs& args);

// What a tool call may use of the serving process: its global options and
// the values a call may name for the arguments that steer signed requests.
struct ZibToolDefaults {
  agent::GlobalArgs global;
  // Hosts (lower case, with port) the `endpoint` argument may name.
  std::vector<std::string> endpoint_hosts;
  // Hosts the `control_endpoint` argument may name.
  std::vector<std::string> control_endpoint_hosts;
  // Set only by the opt-in variable at server start.
  bool allow_redirect = false;
  // Set only by the config-write opt-in variable at server start.
  bool allow_config_write = false;
};

using ArgvResult = platform::Expected<std::vector<std::string>, agent::CliError>;

// The child's arguments (after the program name) for a call of the
// catalog command `command` with `arguments` (a JSON object). Options are
// "--name=value" words; positional values follow "--".
ArgvResult build_typed_argv(const ZibToolDefaults& defaults, std::string_view command,
                            const nlohmann::json& arguments);

// Runs the api tool in process: the envelope as JSON, or the error.
using ZibApiRunner = std::function<platform::Expected<nlohmann::json, agent::CliError>(
    const agent::GlobalArgs&, const cli::ApiArgs&, bool execute)>;

// The object-storage tools' call handler: the api tool runs in process,
// and an executed `config set` or `config init` needs the config-write
// opt-in.
class ZibToolCallHandler : public meta_kit::McpToolCallHandler {
 public:
  ZibToolCallHandler(ZibToolDefaults defaults, ZibApiRunner api,
                     mcp::McpCommandRunner runner = mcp::run_mcp_tool_command);
};

mcp::McpServerHandler build_mcp_server_handler(const agent::GlobalArgs& args, ZibApiRunner api);

}  // namespace zib::jovzib::handler
