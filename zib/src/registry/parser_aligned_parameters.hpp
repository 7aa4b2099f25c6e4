#pragma once

// A hand-written parameter list checked against the command-line parser of
// its command, so that what a capability row, a describe record or a tool
// schema lists is what the command takes.

#include <vector>

#include "agent/capabilities.hpp"
#include "zib/src/registry/command_tree.hpp"

namespace zib::jovzib::registry {

// `listed` with the entries the parser has no option for left out, each
// positional value required exactly when the parser requires it, an option
// never located in the path, and every option of the parser that `listed`
// lacks added after them (named by its long option, else its name, with
// the parser's help text). An entry names a parser option by the option's
// name, with "-" and "_" alike, or by its long option.
std::vector<agent::CapabilityParameter> align_with_parser(std::vector<agent::CapabilityParameter> listed,
                                                          const CommandTreeEntry& entry);

}  // namespace zib::jovzib::registry
