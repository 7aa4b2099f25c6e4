#include "zibcli/src/handler/meta/zib_cli_mcp_tools.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "agent/destructive_risk.hpp"
#include "mcp/tool_argv.hpp"
#include "mcp/tool_confirm.hpp"
#include "mcp/tool_schema.hpp"
#include "platform/base/version.hpp"
#include "platform/env/environment.hpp"
#include "zib/src/handler/common/runtime.hpp"
#include "zibcli/src/handler/meta/zib_cli_catalog.hpp"
#include "zibcli/src/handler/meta/zib_cli_tool_descriptors.hpp"

namespace zib::zibcli::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr std::string_view kServeCommand = "zib serve";

mcp::McpToolCallResult failure(const CliError& error) {
  return Unexpected(agent::fmt_cli_error(error));
}

void add_host(std::vector<std::string>& hosts, const std::optional<std::string>& endpoint) {
  if (!endpoint) return;
  if (auto host = mcp::endpoint_host(*endpoint)) hosts.push_back(std::move(*host));
}

mcp::ArgvStatus push_global_options(std::vector<std::string>& argv,
                                    const ZibCliToolContext& context, const json& arguments) {
  const agent::GlobalArgs& global = context.global;
  const mcp::RedirectPolicy policy{context.allow_redirect,
                                   std::string(kZibCliMcpAllowRedirectVariable)};
  mcp::push_option(argv, "--output", mcp::text_argument(arguments, "output").value_or("json"));
  auto profile = mcp::call_profile(policy, arguments, global.profile);
  if (!profile) return Unexpected(std::move(profile.error()));
  mcp::push_option(argv, "--profile", std::move(*profile));
  // The child reads the same files as the server.
  if (global.config_path) mcp::push_option(argv, "--config-path", global.config_path->string());
  if (global.credentials_path) {
    mcp::push_option(argv, "--credentials-path", global.credentials_path->string());
  }
  std::optional<std::string> region = mcp::text_argument(arguments, "region");
  if (!region) region = global.region;
  if (region) mcp::push_option(argv, "--region", std::move(*region));
  std::optional<std::string> endpoint = mcp::text_argument(arguments, "endpoint");
  if (endpoint) {
    auto checked =
        mcp::check_endpoint_argument(policy, "endpoint", *endpoint, context.endpoint_hosts);
    if (!checked) return checked;
  } else {
    endpoint = global.endpoint;
  }
  if (endpoint) mcp::push_option(argv, "--endpoint", std::move(*endpoint));
  mcp::push_switch_arguments(argv, arguments,
                             {{"dry_run", global.dry_run},
                              {"describe", global.describe},
                              {"verbose", global.verbose},
                              {"quiet", global.quiet}});
  return {};
}

const ZibCliCatalogParameter* find_parameter(const ZibCliCatalogEntry& entry,
                                             std::string_view name) {
  for (const ZibCliCatalogParameter& parameter : entry.parameters) {
    if (parameter.name == name) return &parameter;
  }
  return nullptr;
}

mcp::ArgvStatus refuse_unknown_keys(const ZibCliCatalogEntry& entry, const json& arguments) {
  // nlohmann's object keeps its keys in byte order.
  for (const auto& [key, value] : arguments.items()) {
    if (mcp::is_global_tool_property(key) || find_parameter(entry, key) != nullptr) continue;
    return Unexpected(CliError::validation("unknown argument '" + key + "' for MCP tool '" +
                                           std::string(entry.command) + "'"));
  }
  return {};
}

platform::Expected<std::vector<std::string>, CliError> positional_values(
    const ZibCliCatalogEntry& entry, const json& arguments) {
  std::vector<std::string> positionals;
  for (const ZibCliCatalogParameter& parameter : entry.parameters) {
    if (!is_positional_tool_parameter(entry.command, parameter.name)) continue;
    auto found = arguments.find(parameter.name);
    if (found == arguments.end()) {
      if (!parameter.required) continue;
      return Unexpected(CliError::validation("missing required argument '" +
                                             std::string(parameter.name) + "' for MCP tool '" +
                                             std::string(entry.command) + "'"));
    }
    auto word = mcp::positional_word(entry.command, parameter.name, *found);
    if (!word) return Unexpected(std::move(word.error()));
    if (*word) positionals.push_back(std::move(**word));
  }
  return positionals;
}

// A switch on the command line: true (or the text "true") turns it on,
// false, "false" or an empty text leaves it off; "--cost=true" would be
// refused by the child.
mcp::ArgvStatus push_switch(std::vector<std::string>& argv, std::string flag, const json& value) {
  const bool on = (value.is_boolean() && value.get<bool>()) || (value.is_string() && value.get<std::string>() == "true");
  const bool off = (value.is_boolean() && !value.get<bool>()) ||
                   (value.is_string() && (value.get<std::string>() == "false" || value.get<std::string>().empty()));
  if (!on && !off) {
    return Unexpected(CliError::validation("MCP argument for " + flag + " must be \"true\" or \"false\""));
  }
  if (on) argv.push_back(std::move(flag));
  return {};
}

mcp::ArgvStatus push_options(std::vector<std::string>& argv, const ZibCliCatalogEntry& entry,
                             const json& arguments) {
  for (const ZibCliCatalogParameter& parameter : entry.parameters) {
    if (is_positional_tool_parameter(entry.command, parameter.name)) continue;
    if (parameter.name == mcp::kConfirmArgument) {
      mcp::push_confirm_argument(argv, arguments);
      continue;
    }
    auto found = arguments.find(parameter.name);
    if (found == arguments.end()) continue;
    std::string flag = "--" + std::string(parameter.name);
    std::replace(flag.begin(), flag.end(), '_', '-');
    if (is_zib_cli_boolean_parameter(entry.command, parameter.name)) {
      if (auto pushed = push_switch(argv, std::move(flag), *found); !pushed) return pushed;
      continue;
    }
    if (auto pushed = mcp::push_argument_value(argv, flag, *found); !pushed) return pushed;
  }
  return {};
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
  context.allow_destructive = platform::env::get(kZibCliMcpAllowDestructiveVariable) == "1";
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
  const ZibCliCatalogEntry* entry = find_zib_cli_catalog_entry(command);
  if (entry == nullptr) {
    return Unexpected(
        CliError::validation("unknown typed MCP command '" + std::string(command) + "'"));
  }
  std::vector<std::string> argv;
  if (auto pushed = push_global_options(argv, context, arguments); !pushed) {
    return Unexpected(std::move(pushed.error()));
  }
  // The command word alone: this program always runs the compatibility set.
  argv.emplace_back(entry->name);
  if (auto refused = refuse_unknown_keys(*entry, arguments); !refused) {
    return Unexpected(std::move(refused.error()));
  }
  auto positionals = positional_values(*entry, arguments);
  if (!positionals) return Unexpected(std::move(positionals.error()));
  if (auto pushed = push_options(argv, *entry, arguments); !pushed) {
    return Unexpected(std::move(pushed.error()));
  }
  mcp::push_positionals(argv, std::move(*positionals));
  return argv;
}

bool zib_cli_call_deletes_data(const ZibCliToolContext& context, std::string_view command,
                               const json& arguments) {
  const ZibCliCatalogEntry* entry = find_zib_cli_catalog_entry(command);
  if (entry == nullptr || !entry->deletes_data) return false;
  if (mcp::flag_argument(arguments, "dry_run", context.global.dry_run) ||
      mcp::flag_argument(arguments, "describe", context.global.describe)) {
    return false;
  }
  if (entry->name == "sync") return mcp::flag_argument(arguments, "delete", false);
  return true;
}

ZibCliToolCallHandler::ZibCliToolCallHandler(ZibCliToolContext context, mcp::McpCommandRunner runner)
    : context_(std::move(context)), runner_(std::move(runner)) {}

mcp::McpToolCallResult ZibCliToolCallHandler::call(std::string name, json arguments) {
  std::vector<ZibCliToolDescriptor> descriptors = zib_cli_tool_descriptors();
  auto descriptor = std::find_if(descriptors.begin(), descriptors.end(),
                                 [&](const ZibCliToolDescriptor& row) { return row.name == name; });
  if (descriptor == descriptors.end()) {
    return failure(CliError::validation("unknown MCP tool '" + name + "'"));
  }
  if (!arguments.is_object()) {
    return failure(CliError::validation(name + " arguments must be a JSON object"));
  }
  auto execute = arguments.find("execute");
  const bool run = execute != arguments.end() && execute->is_boolean() && execute->get<bool>();
  auto argv = build_zib_cli_tool_argv(context_, descriptor->command, arguments);
  if (!argv) return failure(argv.error());
  if (!run) {
    return mcp::McpToolOutcome{{{"argv", *argv},
                                {"command", descriptor->command},
                                {"execution_status", "planned_not_executed"}},
                               false};
  }
  if (descriptor->command == kServeCommand) {
    return failure(CliError::validation(
        "zib_serve MCP tool only supports planning; omit execute=true and use dry_run/describe"));
  }
  if (zib_cli_call_deletes_data(context_, descriptor->command, arguments)) {
    const mcp::DestructivePolicy policy{context_.allow_destructive,
                                        std::string(kZibCliMcpAllowDestructiveVariable)};
    if (auto allowed = mcp::check_destructive_execution(policy, descriptor->command); !allowed) {
      return failure(allowed.error());
    }
  }
  mcp::McpCommandRun command_run;
  command_run.command = descriptor->command;
  command_run.args = std::move(*argv);
  return runner_(command_run);
}

std::vector<mcp::McpToolSpec> zib_cli_mcp_tool_specs() {
  std::vector<mcp::McpToolSpec> specs;
  for (ZibCliToolDescriptor& descriptor : zib_cli_tool_descriptors()) {
    mcp::McpToolSpec spec;
    spec.tool.name = descriptor.name;
    spec.tool.description = std::move(descriptor.description);
    spec.tool.input_schema = descriptor.input_schema.is_object() ? std::move(descriptor.input_schema)
                                                                 : json::object();
    spec.destructive = agent::is_destructive_risk(descriptor.risk_level);
    const ZibCliCatalogEntry* entry = find_zib_cli_catalog_entry(descriptor.command);
    spec.read_only = entry != nullptr && !entry->writes;
    specs.push_back(std::move(spec));
  }
  return specs;
}

mcp::McpServerHandler build_zib_cli_mcp_server(ZibCliToolContext context) {
  return mcp::new_mcp_server_handler(
      std::string(kZibCliMcpServerName), std::string(platform::product_version()),
      zib_cli_mcp_tool_specs(), std::make_shared<ZibCliToolCallHandler>(std::move(context)));
}

}  // namespace zib::zibcli::handler
