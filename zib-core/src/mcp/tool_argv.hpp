#pragma once

// Building blocks of a tool call's child command line, shared by every
// command set. Options are written as single "--name=value" words and
// positional values follow a "--", so no argument value of a call can turn
// into an option of the child.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::mcp {

using ArgvStatus = platform::Expected<void, agent::CliError>;

// The argument `name` when it is a string.
std::optional<std::string> text_argument(const nlohmann::json& arguments, std::string_view name);
// The argument `name` when it is a boolean, else `fallback`.
bool flag_argument(const nlohmann::json& arguments, std::string_view name, bool fallback);

// A switch argument of a call and the server's own setting of it.
struct SwitchArgument {
  std::string_view name;  // "dry_run"
  bool fallback = false;
};

// Appends "--dry-run" and the like for each switch that the call's boolean
// argument, else the fallback, turns on; in the given order.
void push_switch_arguments(std::vector<std::string>& argv, const nlohmann::json& arguments,
                           std::initializer_list<SwitchArgument> switches);

// Appends "{option}={value}".
void push_option(std::vector<std::string>& argv, std::string_view option, std::string value);

// Appends one option value: nothing for null, "--name=value" for a
// boolean, number or text, one word per element for an array; an object
// (also inside an array) is the validation error "MCP typed command
// arguments must be scalar values or arrays".
ArgvStatus push_argument_value(std::vector<std::string>& argv, std::string_view option,
                               const nlohmann::json& value);

// A positional value: one scalar word that does not begin with "-";
// nothing for null.
platform::Expected<std::optional<std::string>, agent::CliError> positional_word(
    std::string_view tool_command, std::string_view name, const nlohmann::json& value);

// Appends "--" and the positional words, when there are any.
void push_positionals(std::vector<std::string>& argv, std::vector<std::string> positionals);

// The host (and port) of an endpoint text, lower case: the part after
// "scheme://" up to the first "/", "?" or "#"; nothing when it is empty or
// carries user information.
std::optional<std::string> endpoint_host(std::string_view endpoint);

// Which values a call may give to arguments that decide where signed
// requests go or which secrets sign them (endpoints, profile, file paths).
struct RedirectPolicy {
  // Set only by an explicit opt-in when the server starts.
  bool allow_any = false;
  // The variable that gives the opt-in, named in the refusal.
  std::string opt_in_variable;
};

// Accepts `requested` when the policy allows any value or when it equals
// one of `configured`; else the validation error naming the argument and
// the opt-in.
ArgvStatus check_redirect_argument(const RedirectPolicy& policy, std::string_view argument,
                                   std::string_view requested,
                                   const std::vector<std::string>& configured);

// The profile a call runs under: the server's own, or the call's `profile`
// argument when it names the server's own or the policy allows any; else
// check_redirect_argument's error. The profile decides which stored
// secrets sign the child's requests and where they go.
platform::Expected<std::string, agent::CliError> call_profile(const RedirectPolicy& policy,
                                                              const nlohmann::json& arguments,
                                                              const std::string& own_profile);

// The same for an endpoint: accepted when its host is one of
// `allowed_hosts` (lower case, port included when given).
ArgvStatus check_endpoint_argument(const RedirectPolicy& policy, std::string_view argument,
                                   std::string_view requested,
                                   const std::vector<std::string>& allowed_hosts);

// Whether an executed call may write the configuration or credentials
// files. A stored endpoint, profile or key would steer every later call and
// every plain run of the program, so the server writes them only with this
// explicit opt-in.
struct ConfigWritePolicy {
  // Set only by an explicit opt-in when the server starts.
  bool allow = false;
  // The variable that gives the opt-in, named in the refusal.
  std::string opt_in_variable;
};

// Accepts the execution when the policy allows it; else the validation
// error naming the tool's command and the opt-in.
ArgvStatus check_config_write_execution(const ConfigWritePolicy& policy,
                                        std::string_view tool_command);

}  // namespace zib::mcp
