/*
 * Serves the command set's commands as MCP tools: a call either runs the api command in process or
 * becomes the argv of a child run of the same program. build_mcp_server_handler gathers the
 * serving invocation's options, known endpoint hosts and opt-ins into one defaults value, and
 * zib_tool_set wraps that value in the callbacks given to the shared meta_kit handler. For a child
 * run, build_typed_argv respells the caller's arguments to the command tree's names before it
 * assembles the words. plan_serve stands apart and only describes what serving would look like.
 */
#include "zib/src/handler/meta/mcp_server.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "agent/destructive_risk.hpp"
#include "mcp/tool_argv.hpp"
#include "mcp/tool_confirm.hpp"
#include "meta_kit/mcp_call_options.hpp"
#include "meta_kit/mcp_tool_argv.hpp"
#include "platform/env/environment.hpp"
#include "platform/version/version.hpp"
#include "zib/src/handler/run_setup/runtime.hpp"
#include "zib/src/handler/meta/catalog.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_tree.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr RegistryCommandLabel kApiCommand{"api"};
constexpr RegistryCommandLabel kPutCommand{"put"};
constexpr RegistryCommandLabel kConfigSetCommand{"config set"};
constexpr RegistryCommandLabel kConfigInitCommand{"config init"};

// These names steer the call as a whole rather than one command, so argv_rules writes no option
// for them and tree_spelled_arguments leaves them as they are. They are matched exactly, in this
// underscore spelling.
constexpr std::array<std::string_view, 11> kReservedArguments = {
    "control_endpoint", "describe", "dry_run", "endpoint", "execute", "no_color",
    "output",           "profile",  "quiet",   "region",   "verbose"};

bool is_reserved(std::string_view name) {
  return std::find(kReservedArguments.begin(), kReservedArguments.end(), name) !=
         kReservedArguments.end();
}

// Only the tools of destructive commands take a confirmation.
bool takes_confirmation(std::string_view command) {
  std::optional<agent::RiskLevel> risk = registry::command_risk(command);
  return risk && agent::is_destructive_risk(*risk);
}

mcp::RedirectPolicy redirect_policy(const ZibToolDefaults& defaults) {
  return {defaults.allow_redirect, std::string(kZibMcpAllowRedirectVariable)};
}

// An absent endpoint, or one from which no host can be read, adds nothing; the same host may be
// listed more than once.
void add_host(std::vector<std::string>& hosts, const std::optional<std::string>& endpoint) {
  if (!endpoint) return;
  if (auto host = mcp::endpoint_host(*endpoint)) hosts.push_back(std::move(*host));
}

mcp::ArgvStatus push_global_options(std::vector<std::string>& argv, const ZibToolDefaults& defaults,
                                    const json& arguments) {
  const agent::GlobalArgs& global = defaults.global;
  meta_kit::McpCallDefaults call;
  call.redirect = redirect_policy(defaults);
  call.profile = global.profile;
  call.config_path = global.config_path;
  call.credentials_path = global.credentials_path;
  call.region = global.region;
  // Each row ties an argument name to its flag, the serving invocation's own value and the hosts
  // known for it. The two host lists stay separate, so a host collected only for control_endpoint
  // is not in the list passed with endpoint.
  call.endpoints = {
      {"endpoint", "--endpoint", global.endpoint, defaults.endpoint_hosts},
      {"control_endpoint", "--control-endpoint", global.control_endpoint, defaults.control_endpoint_hosts}};
  call.dry_run = global.dry_run;
  call.describe = global.describe;
  call.verbose = global.verbose;
  call.quiet = global.quiet;
  if (auto pushed = meta_kit::push_mcp_call_options(argv, call, arguments); !pushed) return pushed;
  // Colour is handled here because it is not among the settings handed to push_mcp_call_options.
  // The flag is written only for true; false adds no word.
  if (mcp::flag_argument(arguments, "no_color", global.no_color)) {
    argv.emplace_back("--no-color=true");
  }
  return {};
}

// The pointer refers into entry, so it is usable only while that entry lives and its parameter
// list is unchanged; null means the tree has no such name.
const agent::OptionInfo* find_parameter(const registry::CommandTreeEntry& entry,
                                        std::string_view name) {
  for (const agent::OptionInfo& parameter : entry.parameters) {
    if (parameter.name == name) return &parameter;
  }
  return nullptr;
}

mcp::ArgvStatus push_parameter(std::vector<std::string>& argv, std::string_view command,
                               const agent::OptionInfo& parameter, const json& value) {
  std::string flag;
  if (parameter.long_name) {
    flag = "--" + *parameter.long_name;
  } else if (parameter.short_name) {
    flag = std::string("-") + *parameter.short_name;
  } else {
    return Unexpected(CliError::validation("argument '" + parameter.name + "' for MCP tool '" +
                                           std::string(command) + "' has no CLI flag metadata"));
  }
  // For a switch the presence of the word is the value: true writes it, false writes nothing.
  if (!parameter.takes_value) {
    if (value.is_boolean() && value.get<bool>()) argv.push_back(std::move(flag));
    return {};
  }
  if (parameter.long_name) return mcp::push_argument_value(argv, flag, value);
  // A short option takes its value as the next word, which therefore must
  // not read as an option.
  std::vector<std::string> words;
  // The helper runs with an empty flag to reuse its value formatting, and substr(1) below drops
  // the one character in front of each value. Several words repeat the flag, so values a and b for
  // -x become -x a -x b.
  if (auto pushed = mcp::push_argument_value(words, "", value); !pushed) return pushed;
  for (std::string& word : words) {
    auto checked = mcp::positional_word(command, parameter.name, word.substr(1));
    if (!checked) return Unexpected(std::move(checked.error()));
    argv.push_back(flag);
    argv.push_back(word.substr(1));
  }
  return {};
}

std::vector<meta_kit::McpArgvParameter> argv_parameters(const registry::CommandTreeEntry& entry) {
  std::vector<meta_kit::McpArgvParameter> parameters;
  for (const agent::OptionInfo& parameter : entry.parameters) {
    parameters.push_back({parameter.name, parameter.required, parameter.positional});
  }
  return parameters;
}

// Positional arrays give one word per element; an option is written as the
// command tree spells it, and a confirmation goes to the destructive
// commands only.
meta_kit::McpArgvRules argv_rules(const registry::CommandTreeEntry& entry, std::string_view command) {
  meta_kit::McpArgvRules rules;
  rules.is_reserved = is_reserved;
  rules.confirm_after_options = takes_confirmation(command);
  rules.positional_arrays = true;
  // The callback keeps a reference to entry and a view of command, so the rules must not outlive
  // either; build_typed_argv uses them up within its return statement.
  rules.push_option = [&entry, command](std::vector<std::string>& argv, std::string_view name,
                                        const json& value) -> mcp::ArgvStatus {
    if (is_reserved(name)) return {};
    // The name must be one of the entry's parameters, since the pointer is dereferenced directly;
    // argv_parameters gives the builder its names from the same entry.
    return push_parameter(argv, command, *find_parameter(entry, name), value);
  };
  return rules;
}

// The input schemas name options in their long form ("max-keys", "bucket")
// while the command tree names them by field ("max_keys", "bucket_flag"):
// a key that names a parameter either way becomes its tree name. Any other
// key stays as the caller sent it, so that a refusal names it so.
platform::Expected<json, CliError> tree_spelled_arguments(const json& arguments, const registry::CommandTreeEntry& entry,
                                                          std::string_view command) {
  const auto tree_name = [&](const std::string& key) -> std::string {
    // An exact tree name is tried first: if an entry has both a parameter "bucket" and a
    // "bucket_flag" whose long name is "bucket", the key "bucket" stays with the former.
    if (is_reserved(key) || find_parameter(entry, key) != nullptr) return key;
    for (const agent::OptionInfo& parameter : entry.parameters) {
      if (parameter.long_name && *parameter.long_name == key) return parameter.name;
    }
    std::string folded = key;
    std::replace(folded.begin(), folded.end(), '-', '_');
    // Folding counts only when it lands on a tree parameter: "max-keys" becomes "max_keys" if the
    // entry has that name and otherwise keeps its hyphen.
    return find_parameter(entry, folded) != nullptr ? folded : key;
  };
  json out = json::object();
  for (const auto& [key, value] : arguments.items()) {
    const std::string name = tree_name(key);
    // Two spellings can meet in one name: "max-keys" and "max_keys" in the same call can both
    // become "max_keys". The call is refused, since otherwise the later value would silently
    // replace the earlier one.
    if (out.contains(name)) {
      return Unexpected(CliError::validation("argument '" + name + "' for MCP tool '" + std::string(command) +
                                             "' is given twice"));
    }
    out[name] = value;
  }
  return out;
}

}  // namespace

json plan_serve(const cli::ServeArgs& args) {
  const bool sse = args.transport == "sse";
  const std::string port = std::to_string(args.port);
  return {
      {"mode", args.mcp ? "mcp" : "registry"},
      {"transport", args.transport},
      {"port", sse ? json(args.port) : json(nullptr)},
      {"protocol", "Model Context Protocol (JSON-RPC 2.0) via the built-in zib-core MCP server"},
      {"tcp_listener", sse},
      {"bind", sse ? json("127.0.0.1:" + port) : json(nullptr)},
      {"endpoints", sse ? json::array({"/sse", "/message"}) : json::array()},
      {"authentication", sse ? "ephemeral_bearer" : "process_stdio"},
      {"token_output", sse ? json("stderr_once_after_bind") : json(nullptr)},
      {"authorization_header_required", sse},
      {"allowed_hosts", sse ? json::array({"127.0.0.1:" + port, "localhost:" + port})
                            : json::array()},
      {"origin_policy",
       sse ? json("missing_or_exact_http_loopback_origin_same_port") : json(nullptr)},
      {"tool_source",
       "In-process ZIB skill registry; exported Markdown skill files are not read by serve."},
      {"call_semantics",
       "tools/call plans by default; include execute=true to run the underlying CLI command."},
      {"capabilities", 29},
      {"groups", 63},
      {"status", "planned_not_started"},
      {"message",
       "serve exposes registry-backed capabilities; long-running server startup is intentionally "
       "deferred"},
  };
}

namespace {

// The serving invocation's options, the hosts of its own, the profile's and
// the environment's endpoints, and the opt-in.
ZibToolDefaults zib_tool_defaults(const agent::GlobalArgs& args) {
  ZibToolDefaults defaults;
  defaults.global = args;
  std::optional<infra::Profile> profile;
  // A profile that cannot be built is not an error here: the hosts then come from the options and
  // ZIB_ENDPOINT alone.
  if (auto built = build_profile(args)) profile = std::move(*built);
  add_host(defaults.endpoint_hosts, args.endpoint);
  add_host(defaults.endpoint_hosts, platform::env::get("ZIB_ENDPOINT"));
  add_host(defaults.control_endpoint_hosts, args.control_endpoint);
  if (profile) {
    add_host(defaults.endpoint_hosts, profile->endpoint);
    add_host(defaults.control_endpoint_hosts, profile->control_endpoint);
  }
  // Only the exact text "1" opts in; an unset variable or a value such as "true" leaves the
  // permission off.
  defaults.allow_redirect = platform::env::get(kZibMcpAllowRedirectVariable) == "1";
  defaults.allow_config_write = platform::env::get(kZibMcpAllowConfigWriteVariable) == "1";
  return defaults;
}

// Whether an executed call of `command` with `arguments` writes the
// configuration or credentials files: `config set` and `config init`,
// never under dry_run or describe.
bool zib_call_writes_config(const ZibToolDefaults& defaults, std::string_view command,
                            const json& arguments) {
  if (command != kConfigSetCommand && command != kConfigInitCommand) return false;
  // When the call carries no dry_run or describe of its own, the serving invocation's value is
  // used, so a server started with dry_run does not count a plain config set as a write.
  return !mcp::flag_argument(arguments, "dry_run", defaults.global.dry_run) &&
         !mcp::flag_argument(arguments, "describe", defaults.global.describe);
}

}  // namespace

// The words come out in a fixed order: global options, the command's words, the auth mode, then
// what build_mcp_tool_argv adds for the parameters. An unknown command or a failed step returns an
// error instead of a partial argv.
ArgvResult build_typed_argv(const ZibToolDefaults& defaults, std::string_view command,
                            const json& given) {
  auto entry = registry::find_command_tree_entry(command);
  if (!entry) {
    return Unexpected(
        CliError::validation("unknown typed MCP command '" + std::string(command) + "'"));
  }
  // Respelling comes first because the later steps look arguments up by tree name and would miss a
  // key such as "max-keys".
  auto spelled = tree_spelled_arguments(given, *entry, command);
  if (!spelled) return Unexpected(std::move(spelled.error()));
  const json& arguments = *spelled;
  std::vector<std::string> argv;
  if (auto pushed = push_global_options(argv, defaults, arguments); !pushed) {
    return Unexpected(std::move(pushed.error()));
  }
  // The child is the set's own program, so the set word itself is implied.
  std::vector<std::string> words = registry::command_path_words(entry->command);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Only a leading set word is dropped; the same word further along the path is kept.
    if (i == 0 && words[i] == kObjectStorageSetWord) continue;
    argv.push_back(words[i]);
  }
  if (defaults.global.jov_zib_auth_mode) {
    mcp::push_option(argv, "--auth-mode", *defaults.global.jov_zib_auth_mode);
  }
  return meta_kit::build_mcp_tool_argv(std::move(argv), command, argv_parameters(*entry), arguments,
                                       argv_rules(*entry, command));
}

namespace {

mcp::McpToolCallResult failure(const CliError& error) { return Unexpected(agent::fmt_cli_error(error)); }

// The api tool's call: the api command's envelope, run in process.
mcp::McpToolCallResult call_api(const ZibToolDefaults& defaults, const ZibApiRunner& runner,
                                const json& arguments) {
  if (!arguments.is_object()) {
    return failure(CliError::validation("jov_zib_api arguments must be a JSON object"));
  }
  cli::ApiArgs api;
  api.group = mcp::text_argument(arguments, "group").value_or("raw");
  api.action = mcp::text_argument(arguments, "action").value_or("request");
  // Both accepted forms end as one string: an object {"a": 1} is dumped to {"a":1}, a string is
  // passed on unparsed. Without a request the field keeps its initial state, and a null, number or
  // array is refused.
  if (auto found = arguments.find("request"); found != arguments.end()) {
    if (found->is_string()) {
      api.request = found->get<std::string>();
    } else if (found->is_object()) {
      api.request = found->dump();
    } else {
      return failure(CliError::validation("jov_zib_api request must be a JSON object or JSON string"));
    }
  }
  const bool execute = mcp::flag_argument(arguments, "execute", false);
  api.force = mcp::flag_argument(arguments, "force", false);
  // describe defaults to the opposite of execute. With neither given, the call describes;
  // execute=true alone runs; execute=true with describe=true describes; describe=false alone
  // leaves both off.
  api.describe = mcp::flag_argument(arguments, "describe", !execute);
  // A call that asks for the describe gets it, also with execute=true.
  auto envelope = runner(defaults.global, api, execute && !api.describe);
  if (!envelope) return failure(envelope.error());
  return mcp::McpToolOutcome{std::move(*envelope), false};
}

std::vector<meta_kit::McpToolRow> zib_tool_rows(std::string_view example_prefix) {
  std::vector<meta_kit::McpToolRow> rows;
  for (SkillDefinition& definition : command_catalog(example_prefix)) {
    rows.push_back({definition.name, definition.command, definition.command, definition.description,
                    std::move(definition.input_schema), agent::is_destructive_risk(definition.risk_level),
                    !definition.writes});
    if (rows.back().catalog_command == kPutCommand) meta_kit::mark_standard_input_tool(rows.back());
  }
  return rows;
}

// A parameter given by its tree name ("bucket_flag") is typed by the
// schema's property, which names it by its long option ("bucket"); the api
// tool checks its request itself (a JSON object or a JSON string).
mcp::ArgumentTypeRules zib_argument_types(std::string_view command) {
  mcp::ArgumentTypeRules rules = meta_kit::call_argument_type_rules(is_reserved);
  // The callback holds its own copy of the lookup's result, so the tree is not searched again for
  // each argument. For an unknown command, or a parameter without a long name, the name is
  // returned unchanged.
  rules.property_name = [entry = registry::find_command_tree_entry(command)](std::string_view name) {
    const agent::OptionInfo* parameter = entry ? find_parameter(*entry, name) : nullptr;
    return parameter && parameter->long_name ? *parameter->long_name : std::string(name);
  };
  if (command == kApiCommand) {
    rules.also_accepts = [](std::string_view name, const json&) { return name == "request"; };
  }
  return rules;
}

// The callbacks that need defaults each capture a copy, so the set can outlive this function's
// arguments. api is moved into the in-process callback and must not be used here after that.
meta_kit::McpToolSet zib_tool_set(ZibToolDefaults defaults, ZibApiRunner api) {
  meta_kit::McpToolSet set;
  set.tools = zib_tool_rows(defaults.global.run.example_prefixes.object_storage);
  set.build_argv = [defaults](std::string_view command, const json& arguments) {
    return build_typed_argv(defaults, command, arguments);
  };
  set.argument_types = zib_argument_types;
  set.check_execution = [defaults](std::string_view command,
                                   const json& arguments) -> meta_kit::McpCallCheck {
    // Calls that do not write the configuration get the empty check; for the others the policy
    // carries the opt-in and the name of the variable that grants it.
    if (!zib_call_writes_config(defaults, command, arguments)) return {};
    const mcp::ConfigWritePolicy policy{defaults.allow_config_write,
                                        std::string(kZibMcpAllowConfigWriteVariable)};
    return mcp::check_config_write_execution(policy, command);
  };
  set.in_process = [defaults, api = std::move(api)](
                       const meta_kit::McpToolRow& tool,
                       const json& arguments) -> std::optional<mcp::McpToolCallResult> {
    // No value means that this tool is not answered in process; build_argv covers such tools.
    if (tool.catalog_command != kApiCommand) return std::nullopt;
    return call_api(defaults, api, arguments);
  };
  return set;
}

}  // namespace

ZibToolCallHandler::ZibToolCallHandler(ZibToolDefaults defaults, ZibApiRunner api,
                                       mcp::McpCommandRunner runner)
    : meta_kit::McpToolCallHandler(zib_tool_set(std::move(defaults), std::move(api)), std::move(runner)) {}

// The profile and the environment variables behind the defaults are read once, during this call.
// Later changes to them do not reach the defaults of a handler that already exists.
mcp::McpServerHandler build_mcp_server_handler(const agent::GlobalArgs& args, ZibApiRunner api) {
  return meta_kit::new_mcp_tool_server(
      std::string(kZibMcpServerName),
      std::make_shared<ZibToolCallHandler>(zib_tool_defaults(args), std::move(api)));
}

}  // namespace zib::jovzib::handler
