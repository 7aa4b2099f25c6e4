#include "zibcli/src/handler/meta/zib_cli_mcp_tools.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "agent/destructive_risk.hpp"
#include "mcp/tool_argv.hpp"
#include "mcp/tool_confirm.hpp"
#include "mcp/tool_schema.hpp"
#include "meta_kit/mcp_call_options.hpp"
#include "meta_kit/mcp_subcommand_tools.hpp"
#include "meta_kit/mcp_tool_argv.hpp"
#include "platform/env/environment.hpp"
#include "platform/version/version.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"
#include "zibcli/src/handler/meta/zib_cli_tool_descriptors.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr std::string_view kServeCommand = "zib serve";
constexpr std::string_view kPutCommand = "zib put";

void add_host(std::vector<std::string>& hosts, const std::optional<std::string>& endpoint) {
  if (!endpoint) return;
  if (auto host = mcp::endpoint_host(*endpoint)) hosts.push_back(std::move(*host));
}

meta_kit::McpCallDefaults call_defaults(const ZibCliToolContext& context) {
  const agent::GlobalArgs& global = context.global;
  meta_kit::McpCallDefaults call;
  call.redirect = {context.allow_redirect, std::string(kZibCliMcpAllowRedirectVariable)};
  call.profile = global.profile;
  call.config_path = global.config_path;
  call.credentials_path = global.credentials_path;
  call.region = global.region;
  call.endpoints = {{"endpoint", "--endpoint", global.endpoint, context.endpoint_hosts}};
  call.dry_run = global.dry_run;
  call.describe = global.describe;
  call.verbose = global.verbose;
  call.quiet = global.quiet;
  return call;
}

std::vector<meta_kit::McpArgvParameter> argv_parameters(const agent::CommandModelEntry& entry) {
  std::vector<meta_kit::McpArgvParameter> parameters;
  for (const agent::CommandModelParameter& parameter : entry.parameters) {
    parameters.push_back({std::string(parameter.name), parameter.required,
                          is_positional_tool_parameter(entry.command, parameter.name)});
  }
  return parameters;
}

// The confirmation is one of the parameters and keeps its place among the
// options; a switch takes true or false, also as text.
meta_kit::McpArgvRules argv_rules(const agent::CommandModelEntry& entry, const json& arguments) {
  meta_kit::McpArgvRules rules;
  rules.is_reserved = mcp::is_global_tool_property;
  rules.push_option = [&entry, &arguments](std::vector<std::string>& argv, std::string_view name,
                                           const json& value) -> mcp::ArgvStatus {
    if (name == mcp::kConfirmArgument) {
      mcp::push_confirm_argument(argv, arguments);
      return {};
    }
    return meta_kit::push_mcp_option(argv, name, value, is_zib_cli_boolean_parameter(entry.command, name),
                                     meta_kit::McpSwitchStyle::TrueOrFalseText);
  };
  return rules;
}

}  // namespace

ZibCliToolContext zib_cli_tool_context(const agent::GlobalArgs& args) {
  ZibCliToolContext context;
  context.global = args;
  add_host(context.endpoint_hosts, args.endpoint);
  add_host(context.endpoint_hosts, platform::env::get("QAVR_ZIB_ENDPOINT"));
  if (auto profile = jovzib::handler::build_profile(args)) {
    add_host(context.endpoint_hosts, profile->endpoint);
  }
  context.allow_redirect = platform::env::get(kZibCliMcpAllowRedirectVariable) == "1";
  context.allow_config_write = platform::env::get(kZibCliMcpAllowConfigWriteVariable) == "1";
  return context;
}

bool is_positional_tool_parameter(std::string_view command, std::string_view name) {
  constexpr std::array<std::string_view, 9> kPathCommands = {
      "zib ls", "zib rm", "zib du", "zib cat", "zib put", "zib stat", "zib find", "zib mkdir",
      "zib presign"};
  if (command == "zib cp" || command == "zib mv" || command == "zib sync") {
    return name == "source" || name == "destination";
  }
  if (std::find(kPathCommands.begin(), kPathCommands.end(), command) != kPathCommands.end()) {
    return name == "path";
  }
  if (command == "zib completion") return name == "shell";
  if (command == "zib api") return name == "group" || name == "action";
  return false;
}

ZibCliArgvResult build_zib_cli_tool_argv(const ZibCliToolContext& context,
                                         std::string_view command, const json& arguments) {
  // A config or skill subcommand is a tool of its own, with the parameters
  // of that subcommand.
  const std::optional<meta_kit::McpSubcommandCall> subcommand =
      meta_kit::find_subcommand_call(command, meta_kit::config_and_skill_subcommands());
  const agent::CommandModelEntry* entry =
      find_zib_cli_catalog_entry(subcommand ? std::string_view(subcommand->group_command) : command);
  if (entry == nullptr) {
    return Unexpected(
        CliError::validation("unknown typed MCP command '" + std::string(command) + "'"));
  }
  std::vector<std::string> argv;
  if (auto pushed = meta_kit::push_mcp_call_options(argv, call_defaults(context), arguments); !pushed) {
    return Unexpected(std::move(pushed.error()));
  }
  // The command word alone: this program always runs the compatibility set.
  argv.emplace_back(entry->name);
  if (subcommand) {
    argv.emplace_back(subcommand->subcommand->word);
    return meta_kit::build_mcp_tool_argv(std::move(argv), command,
                                         meta_kit::subcommand_argv_parameters(*subcommand->subcommand), arguments,
                                         meta_kit::subcommand_argv_rules(mcp::is_global_tool_property));
  }
  return meta_kit::build_mcp_tool_argv(std::move(argv), entry->command, argv_parameters(*entry), arguments,
                                       argv_rules(*entry, arguments));
}

namespace {

std::vector<meta_kit::McpToolRow> zib_cli_tool_rows(std::string_view example_prefix) {
  std::vector<meta_kit::McpToolRow> rows;
  for (ZibCliToolDescriptor& descriptor : zib_cli_tool_descriptors(example_prefix)) {
    const agent::CommandModelEntry* entry = find_zib_cli_catalog_entry(descriptor.command);
    rows.push_back({descriptor.name, descriptor.command, descriptor.command,
                    std::move(descriptor.description),
                    descriptor.input_schema.is_object() ? std::move(descriptor.input_schema) : json::object(),
                    agent::is_destructive_risk(descriptor.risk_level), entry != nullptr && !entry->writes});
  }
  for (meta_kit::McpToolRow& row : rows) {
    if (row.catalog_command == kPutCommand) meta_kit::mark_standard_input_tool(row);
  }
  return meta_kit::expand_subcommand_tools(std::move(rows), meta_kit::config_and_skill_subcommands());
}

meta_kit::McpToolSet zib_cli_tool_set(ZibCliToolContext context) {
  meta_kit::McpToolSet set;
  set.tools = zib_cli_tool_rows(context.global.run.example_prefixes.compatibility);
  set.build_argv = [context](std::string_view command, const json& arguments) {
    return build_zib_cli_tool_argv(context, command, arguments);
  };
  set.argument_types = [](std::string_view) { return meta_kit::call_argument_type_rules(mcp::is_global_tool_property); };
  set.check_execution = [context](std::string_view command, const json& arguments) -> meta_kit::McpCallCheck {
    const auto subcommand = meta_kit::find_subcommand_call(command, meta_kit::config_and_skill_subcommands());
    if (!subcommand) return {};
    const mcp::ConfigWritePolicy policy{context.allow_config_write,
                                        std::string(kZibCliMcpAllowConfigWriteVariable)};
    return meta_kit::check_subcommand_execution(*subcommand, command, arguments, policy, context.global.dry_run,
                                                context.global.describe);
  };
  set.plan_only = {{std::string(kServeCommand),
                    "zib_serve MCP tool only supports planning; omit execute=true and use dry_run/describe"}};
  return set;
}

}  // namespace

ZibCliToolCallHandler::ZibCliToolCallHandler(ZibCliToolContext context, mcp::McpCommandRunner runner)
    : meta_kit::McpToolCallHandler(zib_cli_tool_set(std::move(context)), std::move(runner)) {}

mcp::McpServerHandler build_zib_cli_mcp_server(ZibCliToolContext context) {
  return meta_kit::new_mcp_tool_server(std::string(kZibCliMcpServerName),
                                       std::make_shared<ZibCliToolCallHandler>(std::move(context)));
}

}  // namespace zib::zibcli::handler
