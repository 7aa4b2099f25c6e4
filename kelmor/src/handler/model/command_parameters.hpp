#pragma once

// The describe parameters of drive commands and the JSON-schema type of each
// parameter, taken from the parser's definition of the command.

#include <span>
#include <string_view>
#include <vector>

#include "agent/describe.hpp"
#include "platform/cli/command_def.hpp"
#include "kelmor/src/handler/model/catalog.hpp"

namespace zib::kelmor::handler {

// The drive set's command line as its parser defines it (global options,
// --auth-mode and the twenty-one commands), built once.
const platform::cli::CommandDef& kelmor_parser_definition();

// The JSON type of parameter `name` of `command` ("jov-kelmor du"), read
// from the parser's definition of the option (mcp/option_types).
std::string_view kelmor_parameter_schema_type(std::string_view command, std::string_view name);

// True for a switch without a value.
bool is_kelmor_boolean_parameter(std::string_view command, std::string_view name);

// A describe parameter of `command` whose schema is
// {"type": kelmor_parameter_schema_type(command, name)}.
agent::CommandParameter command_parameter_value(std::string_view command, std::string_view name,
                                                std::string_view description, bool required,
                                                agent::ParameterLocation location);

// One describe parameter per catalog row of `command`, in row order, at the
// row's place.
std::vector<agent::CommandParameter> kelmor_command_parameters(
    std::string_view command, std::span<const agent::CommandModelParameter> rows);

}  // namespace zib::kelmor::handler
