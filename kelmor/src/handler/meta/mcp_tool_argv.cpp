#include "kelmor/src/handler/meta/mcp_tool_argv.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "kelmor/src/handler/meta/api_metadata.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/command_parameters.hpp"
#include "mcp/tool_argv.hpp"
#include "meta_kit/mcp_call_options.hpp"
#include "meta_kit/mcp_subcommand_tools.hpp"
#include "meta_kit/mcp_tool_argv.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;


// Call arguments that steer the call instead of naming a parameter; a
// confirmation only for the commands that guard destructive work.
constexpr std::array<std::string_view, 9> kReservedArguments = {
    "describe", "dry_run", "endpoint", "execute", "output", "profile", "quiet", "region", "verbose"};

bool is_reserved(std::string_view name) {
  return std::find(kReservedArguments.begin(), kReservedArguments.end(), name) !=
         kReservedArguments.end();
}

// A call names only the server's own profile and endpoints, unless the
// server was started with the opt-in.
meta_kit::McpCallDefaults call_defaults(const KelmorToolDefaults& defaults) {
  meta_kit::McpCallDefaults call;
  call.redirect = {defaults.allow_any_endpoint, "JOV_KELMOR_MCP_ALLOW_ANY_ENDPOINT"};
  call.profile = defaults.profile;
  call.region = defaults.region;
  call.endpoints = {{"endpoint", "--endpoint", defaults.endpoint, defaults.allowed_endpoint_hosts}};
  call.dry_run = defaults.dry_run;
  call.describe = defaults.describe;
  call.verbose = defaults.verbose;
  call.quiet = defaults.quiet;
  return call;
}

platform::Expected<void, CliError> check_inline_requests(const nlohmann::json& value) {
  if (value.is_string()) return check_inline_api_request(value.get<std::string>());
  if (!value.is_array()) return {};
  for (const nlohmann::json& element : value) {
    if (auto checked = check_inline_requests(element); !checked) return checked;
  }
  return {};
}

// The parameter whose value is a subcommand word of the command, placed
// right after the command words so that the subcommand's options follow it:
// action of auth (status, login or logout). Nothing for other commands.
std::optional<std::string_view> kelmor_subcommand_parameter(std::string_view catalog_command) {
  if (catalog_command == "jov-kelmor auth") return "action";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> endpoint_host(std::string_view endpoint) {
  return mcp::endpoint_host(endpoint);
}

namespace {

// A value the command line takes as a word goes after the "--", where the
// model row places it; the subcommand word has its own place.
bool takes_positional_word(const agent::CommandModelEntry& entry, const agent::CommandModelParameter& row) {
  return row.location == agent::ParameterLocation::Path && kelmor_subcommand_parameter(entry.command) != row.name;
}

std::vector<meta_kit::McpArgvParameter> argv_parameters(const agent::CommandModelEntry& entry) {
  std::vector<meta_kit::McpArgvParameter> parameters;
  for (const agent::CommandModelParameter& row : entry.parameters) {
    parameters.push_back({std::string(row.name), row.required, takes_positional_word(entry, row)});
  }
  return parameters;
}

meta_kit::McpArgvRules argv_rules(const agent::CommandModelEntry& entry) {
  meta_kit::McpArgvRules rules;
  rules.is_reserved = is_reserved;
  rules.confirm_after_options = entry.supports_force;
  if (auto subcommand = kelmor_subcommand_parameter(entry.command)) rules.subcommand = std::string(*subcommand);
  rules.push_option = [&entry](std::vector<std::string>& argv, std::string_view name,
                               const nlohmann::json& value) -> mcp::ArgvStatus {
    if (entry.command == "jov-kelmor api" && name == "request") {
      // A call names its request inline; it never makes the server read a file.
      if (auto inline_only = check_inline_requests(value); !inline_only) return inline_only;
    }
    return meta_kit::push_mcp_option(argv, name, value, is_kelmor_boolean_parameter(entry.command, name),
                                     meta_kit::McpSwitchStyle::OnWhenTrue);
  };
  return rules;
}

}  // namespace

ArgvResult build_kelmor_tool_argv(const KelmorToolDefaults& defaults,
                                  std::string_view catalog_command,
                                  const nlohmann::json& arguments) {
  // A config or skill subcommand is a tool of its own, with the parameters
  // of that subcommand.
  const std::optional<meta_kit::McpSubcommandCall> subcommand =
      meta_kit::find_subcommand_call(catalog_command, meta_kit::config_and_skill_subcommands());
  const agent::CommandModelEntry* entry =
      find_kelmor_catalog_entry(subcommand ? std::string_view(subcommand->group_command) : catalog_command);
  if (!entry || !catalog_command.starts_with(kKelmorCommandPrefix)) {
    return Unexpected(CliError::validation("unknown typed MCP command '" +
                                           std::string(catalog_command) + "'"));
  }
  std::vector<std::string> argv;
  if (auto pushed = meta_kit::push_mcp_call_options(argv, call_defaults(defaults), arguments); !pushed) {
    return Unexpected(std::move(pushed.error()));
  }
  // The child is the drive set's own program: the set name is implied.
  std::string_view words = catalog_command.substr(kKelmorCommandPrefix.size());
  for (std::size_t start = 0; start < words.size();) {
    std::size_t end = std::min(words.find(' ', start), words.size());
    if (end > start) argv.emplace_back(words.substr(start, end - start));
    start = end + 1;
  }
  if (subcommand) {
    return meta_kit::build_mcp_tool_argv(std::move(argv), catalog_command,
                                         meta_kit::subcommand_argv_parameters(*subcommand->subcommand), arguments,
                                         meta_kit::subcommand_argv_rules(is_reserved));
  }
  return meta_kit::build_mcp_tool_argv(std::move(argv), entry->command, argv_parameters(*entry), arguments,
                                       argv_rules(*entry));
}

}  // namespace zib::kelmor::handler
