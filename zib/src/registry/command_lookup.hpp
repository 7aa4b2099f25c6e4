#pragma once

// The lookups that tell whether a full command label ("jov-zib bucket head")
// names a command of the object-storage set. The top-level table is in
// command_groups.hpp; the command tree and the capability rows are not
// registered yet, so those lookups find nothing.

#include <optional>
#include <string>
#include <string_view>

#include "zib/src/registry/command_groups.hpp"

namespace zib::jovzib::registry {

// A node of the command tree (groups and leaves alike).
struct CommandTreeEntry {
  std::string command;  // the full command path
};

// The machine-readable account of one leaf command.
struct CapabilityRow {
  std::string command;  // the full command path
};

// The capability row of a full command label; `with_parameters` asks for its
// parameter list too. Nothing when the registry does not know the command.
std::optional<CapabilityRow> capability_row_for_command(std::string_view command,
                                                        bool with_parameters);

// The node of the command tree that a full command label names.
std::optional<CommandTreeEntry> find_command_tree_entry(std::string_view command);

}  // namespace zib::jovzib::registry
