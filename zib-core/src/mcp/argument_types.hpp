#pragma once

// The JSON type of a tool call's arguments held against the tool's input
// schema before anything is built from them: a value of another type than
// its property states is refused, never read as absent, so that a
// "dry_run": "true" cannot run a command without its dry run.

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp/tool_argv.hpp"

namespace zib::mcp {

struct ArgumentTypeRules {
  // Arguments that steer the call (execute, dry_run, profile, confirm, …)
  // take one value; the command's other non-boolean parameters may also
  // take an array of such values, one option per element.
  std::function<bool(std::string_view name)> takes_one_value;
  // The schema property an argument name stands for when the schema does
  // not list it under that name; unset, only the exact name and its
  // spelling with '-' for '_' (or the reverse) count.
  std::function<std::string(std::string_view name)> property_name;
  // A value the tool takes although its type is not the property's (a
  // JSON document given as an object where the schema says string).
  std::function<bool(std::string_view name, const nlohmann::json& value)> also_accepts;
};

// The validation error "MCP argument '<name>' for MCP tool '<command>' must
// be a boolean" (a string, an integer, a number; "or an array of …" where
// an array is taken) for the first argument, in byte order, whose value
// does not have its property's type. Null stands for an absent argument.
// Names the schema does not list are left to the command line builder.
ArgvStatus check_argument_types(std::string_view tool_command, const nlohmann::json& input_schema,
                                const nlohmann::json& arguments, const ArgumentTypeRules& rules);

}  // namespace zib::mcp
