#include "meta_kit/mcp_tool_argv.hpp"

#include <algorithm>
#include <utility>

#include "mcp/tool_confirm.hpp"

namespace zib::meta_kit {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

bool has_parameter(std::span<const McpArgvParameter> parameters, std::string_view name) {
  return std::any_of(parameters.begin(), parameters.end(),
                     [&](const McpArgvParameter& parameter) { return parameter.name == name; });
}

// nlohmann's object keeps its keys in byte order, so the first unknown name
// in that order is the one refused.
mcp::ArgvStatus check_argument_names(std::string_view command, std::span<const McpArgvParameter> parameters,
                                     const json& arguments, const McpArgvRules& rules) {
  for (const auto& [name, value] : arguments.items()) {
    if (rules.is_reserved(name) || has_parameter(parameters, name)) continue;
    if (name == mcp::kConfirmArgument && rules.confirm_after_options) continue;
    return Unexpected(CliError::validation("unknown argument '" + name + "' for MCP tool '" + std::string(command) +
                                           "'"));
  }
  return {};
}

mcp::ArgvStatus push_subcommand(std::vector<std::string>& argv, std::string_view command, const json& arguments,
                                const McpArgvRules& rules) {
  if (!rules.subcommand) return {};
  auto found = arguments.find(*rules.subcommand);
  if (found == arguments.end()) return {};
  auto word = mcp::positional_word(command, *rules.subcommand, *found);
  if (!word) return Unexpected(std::move(word.error()));
  if (*word) argv.push_back(std::move(**word));
  return {};
}

mcp::ArgvStatus push_positional_words(std::vector<std::string>& words, std::string_view command,
                                      std::string_view name, const json& value, bool arrays) {
  const json elements = arrays && value.is_array() ? value : json::array({value});
  for (const json& element : elements) {
    auto word = mcp::positional_word(command, name, element);
    if (!word) return Unexpected(std::move(word.error()));
    if (*word) words.push_back(std::move(**word));
  }
  return {};
}

McpArgvResult positional_values(std::string_view command, std::span<const McpArgvParameter> parameters,
                                const json& arguments, const McpArgvRules& rules) {
  std::vector<std::string> words;
  for (const McpArgvParameter& parameter : parameters) {
    if (!parameter.positional) continue;
    auto found = arguments.find(parameter.name);
    if (found == arguments.end()) {
      if (!parameter.required) continue;
      return Unexpected(CliError::validation("missing required argument '" + parameter.name + "' for MCP tool '" +
                                             std::string(command) + "'"));
    }
    auto pushed = push_positional_words(words, command, parameter.name, *found, rules.positional_arrays);
    if (!pushed) return Unexpected(std::move(pushed.error()));
  }
  return words;
}

// A switch on the command line: "--cost=true" would be refused by the child.
mcp::ArgvStatus push_switch(std::vector<std::string>& argv, std::string flag, const json& value,
                            McpSwitchStyle style) {
  const bool on = (value.is_boolean() && value.get<bool>()) ||
                  (style == McpSwitchStyle::TrueOrFalseText && value.is_string() && value.get<std::string>() == "true");
  const bool off = (value.is_boolean() && !value.get<bool>()) ||
                   (value.is_string() && (value.get<std::string>() == "false" || value.get<std::string>().empty()));
  if (style == McpSwitchStyle::TrueOrFalseText && !on && !off) {
    return Unexpected(CliError::validation("MCP argument for " + flag + " must be \"true\" or \"false\""));
  }
  if (on) argv.push_back(std::move(flag));
  return {};
}

}  // namespace

McpArgvResult build_mcp_tool_argv(std::vector<std::string> head, std::string_view command,
                                  std::span<const McpArgvParameter> parameters, const json& arguments,
                                  const McpArgvRules& rules) {
  std::vector<std::string> argv = std::move(head);
  if (auto checked = check_argument_names(command, parameters, arguments, rules); !checked) {
    return Unexpected(std::move(checked.error()));
  }
  if (auto pushed = push_subcommand(argv, command, arguments, rules); !pushed) {
    return Unexpected(std::move(pushed.error()));
  }
  auto positionals = positional_values(command, parameters, arguments, rules);
  if (!positionals) return Unexpected(std::move(positionals.error()));
  for (const McpArgvParameter& parameter : parameters) {
    if (parameter.positional || parameter.name == rules.subcommand) continue;
    auto found = arguments.find(parameter.name);
    if (found == arguments.end()) continue;
    if (auto pushed = rules.push_option(argv, parameter.name, *found); !pushed) {
      return Unexpected(std::move(pushed.error()));
    }
  }
  if (rules.confirm_after_options) mcp::push_confirm_argument(argv, arguments);
  mcp::push_positionals(argv, std::move(*positionals));
  return argv;
}

mcp::ArgvStatus push_mcp_option(std::vector<std::string>& argv, std::string_view name, const json& value,
                                bool boolean, McpSwitchStyle style) {
  std::string flag = "--" + std::string(name);
  std::replace(flag.begin(), flag.end(), '_', '-');
  if (boolean) return push_switch(argv, std::move(flag), value, style);
  return mcp::push_argument_value(argv, flag, value);
}

}  // namespace zib::meta_kit
