#include "kelmor/src/handler/meta/mcp_server.hpp"

#include <algorithm>
#include <utility>

#include "agent/destructive_risk.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/serve_texts.hpp"
#include "kelmor/src/handler/meta/skill_registry.hpp"
#include "platform/base/version.hpp"
#include "platform/env/environment.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::string_view kServeCatalogCommand = "jov-kelmor serve";

mcp::McpToolCallResult failure(const CliError& error) {
  return Unexpected(agent::fmt_cli_error(error));
}

}  // namespace

platform::Expected<nlohmann::json, CliError> kelmor_serve_plan(std::string_view transport,
                                                               std::uint16_t port, bool mcp) {
  if (transport != "sse" && transport != "stdio") {
    return Unexpected(CliError::validation("unsupported serve transport '" + std::string(transport) +
                                           "': expected stdio or sse"));
  }
  const bool sse = transport == "sse";
  const std::string port_text = std::to_string(port);
  nlohmann::json plan = {
      {"allowed_hosts", sse ? nlohmann::json::array({"127.0.0.1:" + port_text,
                                                     "localhost:" + port_text})
                            : nlohmann::json::array()},
      {"authentication", sse ? "ephemeral_bearer" : "process_stdio"},
      {"authorization_header_required", sse},
      {"bind", sse ? nlohmann::json("127.0.0.1:" + port_text) : nlohmann::json(nullptr)},
      {"call_semantics",
       "tools/call plans by default; include execute=true to run the underlying CLI command."},
      {"capabilities", kelmor_command_catalog().size()},
      {"endpoints", sse ? nlohmann::json::array({"/sse", "/message"}) : nlohmann::json::array()},
      {"message",
       "Kelmor serve exposes registry-backed MCP tools; long-running startup is intentionally "
       "deferred for dry-run/describe"},
      {"mode", mcp ? "mcp" : "registry"},
      {"origin_policy", sse ? nlohmann::json("missing_or_exact_http_loopback_origin_same_port")
                            : nlohmann::json(nullptr)},
      {"port", sse ? nlohmann::json(port) : nlohmann::json(nullptr)},
      {"protocol", "MCP standard protocol via " + std::string(kMcpLibraryName)},
      {"skill_domains", kelmor_catalog_domains()},
      {"status", "planned_not_started"},
      {"tcp_listener", sse},
      {"token_output", sse ? nlohmann::json("stderr_once_after_bind") : nlohmann::json(nullptr)},
      {"tool_source",
       "In-process Kelmor skill registry; exported Markdown skill files are not read by serve."},
      {"transport", transport},
  };
  return plan;
}

KelmorToolDefaults kelmor_tool_defaults(const agent::GlobalArgs& args,
                                        const std::optional<std::string>& profile_endpoint) {
  KelmorToolDefaults defaults;
  defaults.profile = args.profile;
  defaults.region = args.region;
  defaults.endpoint = args.endpoint;
  defaults.dry_run = args.dry_run;
  defaults.describe = args.describe;
  defaults.verbose = args.verbose;
  defaults.quiet = args.quiet;
  const std::optional<std::string> environment_endpoint = platform::env::get("KELMOR_ENDPOINT");
  for (const auto* endpoint : {&args.endpoint, &profile_endpoint, &environment_endpoint}) {
    if (!*endpoint) continue;
    if (auto host = endpoint_host(**endpoint)) defaults.allowed_endpoint_hosts.push_back(*host);
  }
  defaults.allow_any_endpoint = platform::env::get(kAllowAnyEndpointVariable) == "1";
  return defaults;
}

KelmorToolCallHandler::KelmorToolCallHandler(KelmorToolDefaults defaults, mcp::McpCommandRunner runner)
    : defaults_(std::move(defaults)), runner_(std::move(runner)) {}

mcp::McpToolCallResult KelmorToolCallHandler::call(std::string name, nlohmann::json arguments) {
  std::vector<KelmorSkill> skills = kelmor_skill_registry();
  auto skill = std::find_if(skills.begin(), skills.end(),
                            [&](const KelmorSkill& candidate) { return candidate.name == name; });
  if (skill == skills.end()) return failure(CliError::validation("unknown MCP tool '" + name + "'"));
  if (!arguments.is_object()) {
    return failure(CliError::validation(skill->name + " arguments must be a JSON object"));
  }
  auto execute = arguments.find("execute");
  const bool run = execute != arguments.end() && execute->is_boolean() && execute->get<bool>();
  auto argv = build_kelmor_tool_argv(defaults_, skill->catalog_command, arguments);
  if (!argv) return failure(argv.error());
  if (!run) {
    return mcp::McpToolOutcome{{{"argv", *argv},
                                {"command", skill->command},
                                {"execution_status", "planned_not_executed"}},
                               false};
  }
  if (skill->catalog_command == kServeCatalogCommand) {
    return failure(CliError::validation(
        "jov_kelmor_serve MCP tool only supports planning; omit execute=true and use "
        "dry_run/describe"));
  }
  mcp::McpCommandRun command_run;
  command_run.command = skill->command;
  command_run.args = std::move(*argv);
  return runner_(command_run);
}

std::vector<mcp::McpToolSpec> kelmor_mcp_tool_specs() {
  std::vector<mcp::McpToolSpec> specs;
  for (KelmorSkill& skill : kelmor_skill_registry()) {
    mcp::McpToolSpec spec;
    spec.tool.name = skill.name;
    spec.tool.description = skill.description;
    spec.tool.input_schema =
        skill.input_schema.is_object() ? std::move(skill.input_schema) : nlohmann::json::object();
    spec.destructive = agent::is_destructive_risk(skill.risk_level);
    const KelmorCatalogEntry* entry = find_kelmor_catalog_entry(skill.catalog_command);
    spec.read_only = entry != nullptr && !entry->writes;
    specs.push_back(std::move(spec));
  }
  return specs;
}

mcp::McpServerHandler build_kelmor_mcp_server(KelmorToolDefaults defaults) {
  return mcp::new_mcp_server_handler(std::string(kKelmorMcpServerName),
                                     std::string(platform::product_version()), kelmor_mcp_tool_specs(),
                                     std::make_shared<KelmorToolCallHandler>(std::move(defaults)));
}

}  // namespace zib::kelmor::handler
