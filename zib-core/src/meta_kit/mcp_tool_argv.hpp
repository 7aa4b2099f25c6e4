#pragma once

// The arguments of a tool call as the child's command line, one mapping for
// every set: after the set's head (global options and command words) come
// the subcommand word, the options in parameter order, the confirmation and,
// after a "--", the positional values. Every argument name is checked first;
// a missing required positional value is an error. The sets differ only in
// the rules they pass.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "mcp/tool_argv.hpp"
#include "platform/base/expected.hpp"

namespace zib::meta_kit {

// One parameter of a tool's command, in the command's order.
struct McpArgvParameter {
  std::string name;
  bool required = false;
  bool positional = false;
};

// How a boolean parameter reaches the child.
enum class McpSwitchStyle {
  // The bare switch for true; anything else leaves it off.
  OnWhenTrue,
  // The bare switch for true or "true"; false, "false" or "" leave it off;
  // anything else is a validation error.
  TrueOrFalseText,
};

// What differs between the sets.
struct McpArgvRules {
  // Call arguments that steer the call instead of naming a parameter.
  std::function<bool(std::string_view)> is_reserved;
  // The tool takes a `confirm` argument besides its parameters, passed on
  // after the options.
  bool confirm_after_options = false;
  // The parameter whose value is a subcommand word, placed right after the
  // head so that the subcommand's options follow it.
  std::optional<std::string> subcommand;
  // An array given to a positional parameter is one word per element.
  bool positional_arrays = false;
  // Appends one option parameter the call gives.
  std::function<mcp::ArgvStatus(std::vector<std::string>& argv, std::string_view name, const nlohmann::json& value)>
      push_option;
};

using McpArgvResult = platform::Expected<std::vector<std::string>, agent::CliError>;

// `head` followed by the call's parameters of `command`.
McpArgvResult build_mcp_tool_argv(std::vector<std::string> head, std::string_view command,
                                  std::span<const McpArgvParameter> parameters, const nlohmann::json& arguments,
                                  const McpArgvRules& rules);

// "--name" with underscores as hyphens; a boolean parameter as a bare
// switch in `style`, anything else as mcp::push_argument_value does.
mcp::ArgvStatus push_mcp_option(std::vector<std::string>& argv, std::string_view name, const nlohmann::json& value,
                                bool boolean, McpSwitchStyle style);

}  // namespace zib::meta_kit
