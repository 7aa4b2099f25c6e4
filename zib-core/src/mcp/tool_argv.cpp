/*
 * Turns the JSON arguments of a tool call into words for a child command line and checks the
 * values that need the server's consent. Readers of single arguments treat a wrong type like a
 * missing argument, whereas the conversions to words report unsuitable values as validation
 * errors. The policy checks let everything through once the opt-in is set; otherwise they compare
 * against the server's own values or refuse. Nothing is kept between calls: the caller owns the
 * word list and passes it to each step.
 */
#include "mcp/tool_argv.hpp"

#include <algorithm>
#include <cctype>

#include "platform/text/ascii_case.hpp"

namespace zib::mcp {
namespace {

using agent::CliError;
using platform::Unexpected;

CliError redirect_refused(const RedirectPolicy& policy, std::string_view argument) {
  return CliError::validation("MCP argument '" + std::string(argument) +
                              "' must name the server's configured value; start serve with " +
                              policy.opt_in_variable + "=1 to allow other values");
}

// An executed call that the server runs only with an opt-in.
CliError execution_refused(std::string_view tool_command, std::string_view what_it_does,
                           std::string_view opt_in_variable, std::string_view what_it_allows) {
  return CliError::validation("MCP tool '" + std::string(tool_command) + "' " +
                              std::string(what_it_does) +
                              " and is not executed by this server; plan it, run it with dry_run, "
                              "or start serve with " + std::string(opt_in_variable) +
                              "=1 to allow " + std::string(what_it_allows));
}

}  // namespace

std::optional<std::string> text_argument(const nlohmann::json& arguments, std::string_view name) {
  // find() also returns end() when arguments is not an object, so a null value behaves like an
  // empty set of arguments.
  auto found = arguments.find(name);
  if (found == arguments.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

bool flag_argument(const nlohmann::json& arguments, std::string_view name, bool fallback) {
  auto found = arguments.find(name);
  // Only real booleans count: the string "true" or the number 1 yields the fallback.
  if (found == arguments.end() || !found->is_boolean()) return fallback;
  return found->get<bool>();
}

void push_switch_arguments(std::vector<std::string>& argv, const nlohmann::json& arguments,
                           std::initializer_list<SwitchArgument> switches) {
  for (const SwitchArgument& entry : switches) {
    // An explicit false in the call overrides a fallback of true. A switch that is off adds no
    // word at all, rather than a negated one.
    if (!flag_argument(arguments, entry.name, entry.fallback)) continue;
    std::string option = "--" + std::string(entry.name);
    std::replace(option.begin(), option.end(), '_', '-');
    argv.push_back(std::move(option));
  }
}

void push_option(std::vector<std::string>& argv, std::string_view option, std::string value) {
  // Name and value share one word, so a value such as "-x" stays a value. The caller passes the
  // option with its leading dashes.
  argv.push_back(std::string(option) + "=" + std::move(value));
}

ArgvStatus push_argument_value(std::vector<std::string>& argv, std::string_view option,
                               const nlohmann::json& value) {
  if (value.is_null()) return {};
  if (value.is_object()) {
    return Unexpected(
        CliError::validation("MCP typed command arguments must be scalar values or arrays"));
  }
  if (value.is_array()) {
    for (const nlohmann::json& element : value) {
      // Recursion flattens nested arrays and skips nulls: [1, [2, null]] adds two words, for 1 and
      // 2. When an object turns up later in the array, words already added remain in argv, so the
      // caller must not use the list after an error.
      if (auto pushed = push_argument_value(argv, option, element); !pushed) return pushed;
    }
    return {};
  }
  if (value.is_boolean()) {
    push_option(argv, option, value.get<bool>() ? "true" : "false");
  } else if (value.is_string()) {
    // Strings are taken as they are, because dump() would put JSON quotes around them.
    push_option(argv, option, value.get<std::string>());
  } else {
    push_option(argv, option, value.dump());
  }
  return {};
}

platform::Expected<std::optional<std::string>, CliError> positional_word(
    std::string_view tool_command, std::string_view name, const nlohmann::json& value) {
  auto refuse = [&](std::string_view why) {
    return Unexpected(CliError::validation("MCP argument '" + std::string(name) + "' for MCP tool '" +
                                           std::string(tool_command) + "' " + std::string(why)));
  };
  // An empty optional is success without a word, distinct from both an error and an empty string,
  // which is passed on as a word.
  if (value.is_null()) return std::optional<std::string>();
  if (value.is_array() || value.is_object()) return refuse("must be a single scalar value");
  std::string word = value.is_string() ? value.get<std::string>() : value.dump();
  // The check runs on the finished text, so it covers numbers too: -5 becomes "-5" and is refused.
  if (!word.empty() && word.front() == '-') return refuse("must not begin with '-'");
  return std::optional<std::string>(std::move(word));
}

void push_positionals(std::vector<std::string>& argv, std::vector<std::string> positionals) {
  // Options have to be pushed before this call, since the child reads everything after "--" as
  // positional. Without positionals no separator is added.
  if (positionals.empty()) return;
  argv.emplace_back("--");
  argv.insert(argv.end(), std::make_move_iterator(positionals.begin()),
              std::make_move_iterator(positionals.end()));
}

// The scheme is optional: "Host:8443/v1" is cut at the slash and gives "host:8443".
std::optional<std::string> endpoint_host(std::string_view endpoint) {
  std::size_t scheme = endpoint.find("://");
  std::string_view rest = scheme == std::string_view::npos ? endpoint : endpoint.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  // With user information, the text before "@" could pass for the host, so such an endpoint yields
  // none. An "@" further on, in the path or query, has already been cut off.
  if (rest.empty() || rest.find('@') != std::string_view::npos) return std::nullopt;
  return platform::ascii_lower(rest);
}

ArgvStatus check_redirect_argument(const RedirectPolicy& policy, std::string_view argument,
                                   std::string_view requested,
                                   const std::vector<std::string>& configured) {
  if (policy.allow_any) return {};
  // The comparison is exact, including case; nothing is normalised first.
  if (std::find(configured.begin(), configured.end(), requested) != configured.end()) return {};
  return Unexpected(redirect_refused(policy, argument));
}

platform::Expected<std::string, CliError> call_profile(const RedirectPolicy& policy,
                                                       const nlohmann::json& arguments,
                                                       const std::string& own_profile) {
  std::optional<std::string> requested = text_argument(arguments, "profile");
  // A profile that is not a string counts as absent here, so the call runs under the server's own.
  if (!requested) return own_profile;
  if (auto checked = check_redirect_argument(policy, "profile", *requested, {own_profile}); !checked) {
    return Unexpected(std::move(checked.error()));
  }
  return std::move(*requested);
}

ArgvStatus check_endpoint_argument(const RedirectPolicy& policy, std::string_view argument,
                                   std::string_view requested,
                                   const std::vector<std::string>& allowed_hosts) {
  if (policy.allow_any) return {};
  std::optional<std::string> host = endpoint_host(requested);
  // The port is part of the comparison: "host:8443" does not match an allowed "host". An endpoint
  // without a usable host is refused like a foreign one.
  if (host && std::find(allowed_hosts.begin(), allowed_hosts.end(), *host) != allowed_hosts.end()) {
    return {};
  }
  return Unexpected(redirect_refused(policy, argument));
}

ArgvStatus check_config_write_execution(const ConfigWritePolicy& policy,
                                        std::string_view tool_command) {
  // Looks at the policy alone; whether the call really executes, rather than being planned or run
  // dry, is for the caller to settle first.
  if (policy.allow) return {};
  return Unexpected(execution_refused(tool_command, "writes the configuration",
                                      policy.opt_in_variable, "configuration writes"));
}

}  // namespace zib::mcp
