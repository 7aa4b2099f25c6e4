#pragma once

// The drive set's MCP server: the serve plan, one tool per skill, and the
// tool-call handler that plans a command or runs it as a child of the
// program itself.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "agent/error.hpp"
#include "agent/global_args.hpp"
#include "kelmor/src/cli/utility_options.hpp"
#include "kelmor/src/handler/meta/mcp_tool_argv.hpp"
#include "mcp/command_tool.hpp"
#include "mcp/executor.hpp"
#include "mcp/server.hpp"
#include "meta_kit/mcp_tool_handler.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

inline constexpr std::string_view kKelmorMcpServerName = "kelmor-uni-cli";
// Set to "1" when serve starts to let the `endpoint` argument of a call
// name any host.
inline constexpr std::string_view kAllowAnyEndpointVariable = "JOV_KELMOR_MCP_ALLOW_ANY_ENDPOINT";
// Set to "1" when serve starts to let an executed call write the
// configuration (config init, config set).
inline constexpr std::string_view kAllowConfigWriteVariable = "JOV_KELMOR_MCP_ALLOW_CONFIG_WRITE";

// The plan of what `serve` would start; a transport other than "stdio" or
// "sse" is a validation error.
platform::Expected<nlohmann::json, agent::CliError> kelmor_serve_plan(std::string_view transport,
                                                                      std::uint16_t port, bool mcp);

// The server's defaults for tool calls: the serve invocation's global
// options, the hosts of its own, the profile's and KELMOR_ENDPOINT's
// endpoint, and the opt-in variable.
KelmorToolDefaults kelmor_tool_defaults(const agent::GlobalArgs& args,
                                        const std::optional<std::string>& profile_endpoint);

// The drive tools' call handler: `serve` is only ever planned.
class KelmorToolCallHandler : public meta_kit::McpToolCallHandler {
 public:
  explicit KelmorToolCallHandler(KelmorToolDefaults defaults,
                                 mcp::McpCommandRunner runner = mcp::run_mcp_tool_command);
};

mcp::McpServerHandler build_kelmor_mcp_server(KelmorToolDefaults defaults);

}  // namespace zib::kelmor::handler
