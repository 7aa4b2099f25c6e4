#pragma once

// The describe document that --describe prints for a command whose handler
// has none of its own, made from the command's capability row.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "agent/describe.hpp"
#include "zib/src/registry/capability_rows.hpp"

namespace zib::jovzib::registry {

// Nothing when the registry has no capability row for the command. Its
// examples are written under `example_prefix` (see public_zib_command).
std::optional<agent::CommandDescription> describe_command_metadata(std::string_view command,
                                                                  std::string_view example_prefix);

// The routing notes of a row, with the command-specific notes.
std::map<std::string, std::string> describe_scenario_routing(const CapabilityRow& row);

// A parameter of `command` as describe shows it; its type is the parser's
// (command_parameter_type).
agent::CommandParameter describe_parameter(std::string_view command, const CapabilityParameter& parameter,
                                           bool has_body_contract);

}  // namespace zib::jovzib::registry
