#pragma once

// The describe parameters of drive commands and the JSON-schema type of each
// parameter name.

#include <span>
#include <string_view>
#include <vector>

#include "agent/describe.hpp"
#include "kelmor/src/handler/meta/catalog.hpp"

namespace zib::kelmor::handler {

// True for the names of value-less flags ("force", "recursive", "dry_run",
// …; 25 in all), compared exactly. "checkpoint" takes a value.
bool is_kelmor_boolean_parameter(std::string_view name);

// "boolean" for a value-less flag, "integer" for the counted options ("port",
// "top-k", "max-keys", "max-depth" and the three concurrency limits), else
// "string".
std::string_view kelmor_parameter_schema_type(std::string_view name);

// A describe parameter whose schema is {"type": kelmor_parameter_schema_type(name)}.
agent::CommandParameter command_parameter_value(std::string_view name, std::string_view description,
                                                bool required, agent::ParameterLocation location);

// One describe parameter per catalog row, in row order; "shell" is a path
// parameter, every other name a flag.
std::vector<agent::CommandParameter> kelmor_command_parameters(
    std::span<const KelmorCatalogParameter> rows);

}  // namespace zib::kelmor::handler
