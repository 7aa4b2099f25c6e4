#pragma once

// The describe document that --describe prints for a command whose handler
// has none of its own, made from the command's capability row.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "agent/describe.hpp"
#include "zib/src/registry/capability_rows.hpp"

namespace zib::jovzib::registry {

// How the running set names a command of the registry ("jov-zib ls",
// "jov-zib capabilities --view full"): its own text for it, or nothing when
// the set does not have the command. An empty namer keeps every command as
// the registry writes it, as the object-storage set names them.
using SetCommandNamer = std::function<std::optional<std::string>(std::string_view registry_command)>;

// Nothing when the registry has no capability row for the command. Its
// examples are written under `example_prefix` (see public_zib_command); the
// related commands and the notes that point to a command name it through
// `name_in_set`, and leave out a command the set does not have.
std::optional<agent::CommandDescription> describe_command_metadata(std::string_view command,
                                                                  std::string_view example_prefix,
                                                                  const SetCommandNamer& name_in_set = {});

// A parameter of `command` as describe shows it; its type is the parser's
// (command_parameter_type).
agent::CommandParameter describe_parameter(std::string_view command, const CapabilityParameter& parameter,
                                           bool has_body_contract);

}  // namespace zib::jovzib::registry
