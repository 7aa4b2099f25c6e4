#include "kelmor/src/handler/meta/mcp_server.hpp"

#include <algorithm>
#include <utility>

#include "agent/destructive_risk.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/serve_texts.hpp"
#include "kelmor/src/handler/meta/skill_registry.hpp"
#include "kelmor/src/handler/model/example_prefix.hpp"
#include "mcp/tool_schema.hpp"
#include "meta_kit/mcp_subcommand_tools.hpp"
#include "platform/env/environment.hpp"
#include "platform/version/version.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

constexpr std::string_view kServeCatalogCommand = "jov-kelmor serve";
constexpr std::string_view kPutCatalogCommand = "jov-kelmor put";

std::vector<meta_kit::McpToolRow> kelmor_tool_rows() {
  std::vector<meta_kit::McpToolRow> rows;
  // A tool row takes no example, so no example prefix changes it.
  for (KelmorSkill& skill : kelmor_skill_registry(kDefaultKelmorExamplePrefix)) {
    const agent::CommandModelEntry* entry = find_kelmor_catalog_entry(skill.catalog_command);
    rows.push_back({skill.name, skill.command, skill.catalog_command, skill.description,
                    skill.input_schema.is_object() ? std::move(skill.input_schema) : nlohmann::json::object(),
                    agent::is_destructive_risk(skill.risk_level), entry != nullptr && !entry->writes});
  }
  for (meta_kit::McpToolRow& row : rows) {
    if (row.catalog_command == kPutCatalogCommand) meta_kit::mark_standard_input_tool(row);
  }
  return meta_kit::expand_subcommand_tools(std::move(rows), meta_kit::config_and_skill_subcommands());
}

meta_kit::McpToolSet kelmor_tool_set(KelmorToolDefaults defaults) {
  meta_kit::McpToolSet set;
  set.tools = kelmor_tool_rows();
  set.argument_types = [](std::string_view) { return meta_kit::call_argument_type_rules(mcp::is_global_tool_property); };
  set.check_execution = [defaults](std::string_view command,
                                   const nlohmann::json& arguments) -> meta_kit::McpCallCheck {
    const auto subcommand = meta_kit::find_subcommand_call(command, meta_kit::config_and_skill_subcommands());
    if (!subcommand) return {};
    const mcp::ConfigWritePolicy policy{defaults.allow_config_write, std::string(kAllowConfigWriteVariable)};
    return meta_kit::check_subcommand_execution(*subcommand, command, arguments, policy, defaults.dry_run,
                                                defaults.describe);
  };
  set.build_argv = [defaults = std::move(defaults)](std::string_view command,
                                                    const nlohmann::json& arguments) {
    return build_kelmor_tool_argv(defaults, command, arguments);
  };
  set.plan_only = {{std::string(kServeCatalogCommand),
                    "jov_kelmor_serve MCP tool only supports planning; omit execute=true and use "
                    "dry_run/describe"}};
  return set;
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
  defaults.allow_config_write = platform::env::get(kAllowConfigWriteVariable) == "1";
  return defaults;
}

KelmorToolCallHandler::KelmorToolCallHandler(KelmorToolDefaults defaults, mcp::McpCommandRunner runner)
    : meta_kit::McpToolCallHandler(kelmor_tool_set(std::move(defaults)), std::move(runner)) {}

mcp::McpServerHandler build_kelmor_mcp_server(KelmorToolDefaults defaults) {
  return meta_kit::new_mcp_tool_server(std::string(kKelmorMcpServerName),
                                       std::make_shared<KelmorToolCallHandler>(std::move(defaults)));
}

}  // namespace zib::kelmor::handler
