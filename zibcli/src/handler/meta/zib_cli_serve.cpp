#include "zibcli/src/handler/meta/zib_cli_serve.hpp"

#include <string>
#include <utility>

#include "mcp/socket_address.hpp"
#include "mcp/sse_transport.hpp"
#include "mcp/stdio_transport.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"
#include "zibcli/src/handler/meta/zib_cli_mcp_tools.hpp"
#include "zibcli/src/handler/meta/zib_cli_print.hpp"
#include "zibcli/src/handler/meta/zib_cli_tool_descriptors.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

// The library that speaks the protocol: this program's own MCP layer.
constexpr std::string_view kMcpLibraryName = "zib-mcp";

CliError unsupported_transport(const std::string& transport) {
  return CliError::validation("unsupported serve transport '" + transport +
                              "': expected stdio or sse");
}

}  // namespace

platform::Expected<json, CliError> plan_zib_cli_serve(const jovzib::cli::ServeArgs& serve) {
  if (serve.transport != "sse" && serve.transport != "stdio") {
    return Unexpected(unsupported_transport(serve.transport));
  }
  const bool sse = serve.transport == "sse";
  const std::string port = std::to_string(serve.port);
  return json{
      {"allowed_hosts",
       sse ? json::array({"127.0.0.1:" + port, "localhost:" + port}) : json::array()},
      {"authentication", sse ? "ephemeral_bearer" : "process_stdio"},
      {"authorization_header_required", sse},
      {"bind", sse ? json("127.0.0.1:" + port) : json(nullptr)},
      {"call_semantics",
       "tools/call plans by default; include execute=true to run the underlying CLI command."},
      {"capabilities", zib_cli_catalog().size()},
      {"endpoints", sse ? json::array({"/sse", "/message"}) : json::array()},
      {"message",
       "zib serve exposes registry-backed high-level ZIB MCP tools; long-running startup is "
       "intentionally deferred for dry-run/describe"},
      {"mode", serve.mcp ? "mcp" : "registry"},
      {"origin_policy",
       sse ? json("missing_or_exact_http_loopback_origin_same_port") : json(nullptr)},
      {"port", sse ? json(serve.port) : json(nullptr)},
      {"protocol", "MCP standard protocol via " + std::string(kMcpLibraryName)},
      {"skill_domains", json_string_array(zib_cli_catalog_skill_names())},
      {"status", "planned_not_started"},
      {"tcp_listener", sse},
      {"token_output", sse ? json("stderr_once_after_bind") : json(nullptr)},
      {"tool_source",
       "In-process zib-cli high-level skill registry; exported Markdown skills are not read by "
       "serve."},
      {"transport", serve.transport},
  };
}

platform::Expected<int, CliError> run_zib_cli_serve(const agent::GlobalArgs& args,
                                                    const jovzib::cli::ServeArgs& serve,
                                                    const jovzib::handler::OutputTarget& target) {
  if (!serve.mcp || args.dry_run || args.describe) {
    auto plan = plan_zib_cli_serve(serve);
    if (!plan) return Unexpected(std::move(plan.error()));
    return print_zib_cli_record(args, "zib serve", std::move(*plan), target);
  }
  if (serve.transport != "sse" && serve.transport != "stdio") {
    return Unexpected(unsupported_transport(serve.transport));
  }
  mcp::McpServerHandler server = build_zib_cli_mcp_server(zib_cli_tool_context(args));
  auto served = serve.transport == "sse"
                    ? mcp::serve_mcp_sse(server, mcp::McpSocketAddress{"127.0.0.1", serve.port})
                    : mcp::serve_mcp_stdio(server);
  if (!served) return Unexpected(CliError::io(std::move(served.error())));
  return 0;
}

}  // namespace zib::zibcli::handler
