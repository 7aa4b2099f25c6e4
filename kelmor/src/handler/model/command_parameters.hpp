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

// The describe parameters of `command`. For a command that its parser
// defines as a leaf ("jov-kelmor cat", "jov-kelmor auth login"): one per
// argument the leaf declares itself, so describe names what the command
// line takes and nothing else: those with a catalog row in row order, then
// the others in the parser's order. Its text is the
// catalog row's of that name (`rows`), else the parser's help; it is at the
// path location when taken as a positional word. It is required when the
// parser requires it, or when its row says so and the parser offers no
// argument that stands in for it (none that it conflicts with). For a
// command with subcommands ("jov-kelmor auth"): one per row, in row order.
std::vector<agent::CommandParameter> kelmor_command_parameters(
    std::string_view command, std::span<const agent::CommandModelParameter> rows);

}  // namespace zib::kelmor::handler
