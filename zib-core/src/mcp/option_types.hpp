#pragma once

// The JSON type of a command's parameter, read from the parser's own
// definition of the option, so that describe records, capabilities and MCP
// input schemas cannot disagree with what the command line accepts: a
// switch without a value is "boolean", a counted switch and an option whose
// parser takes whole numbers only "integer", one that also takes fractions
// "number", anything else "string".

#include <string_view>

#include "platform/cli/arg_def.hpp"
#include "platform/cli/command_def.hpp"

namespace zib::mcp {

// The argument of `command` that a parameter name stands for: by long name
// or long alias ("max-depth"), else by id, where '-' and '_' are the same
// ("max_depth", "max-depth"); nullptr when there is none.
const platform::cli::ArgDef* find_parameter_arg(const platform::cli::CommandDef& command, std::string_view name);

// The argument that parameter `name` of the command that `path` names
// under `root` stands for: the command's own, else one that a command above
// it declares for every level below; nullptr when there is none. A path
// word that names no subcommand ends the walk at the command before it.
const platform::cli::ArgDef* find_command_parameter_arg(const platform::cli::CommandDef& root,
                                                        std::string_view path, std::string_view name);

// The type of that argument (option_json_type); "string" when there is none.
std::string_view parameter_json_type(const platform::cli::CommandDef& root, std::string_view path,
                                     std::string_view name);

}  // namespace zib::mcp
