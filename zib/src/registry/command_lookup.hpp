#pragma once

// The lookups that tell whether a full command label ("jov-zib bucket head")
// names a command of the object-storage set. The tables behind them are not
// filled yet: every lookup finds nothing until the command groups, the
// command tree and the capability rows are registered here.

#include <optional>
#include <string>
#include <string_view>

namespace zib::jovzib::registry {

// A row of the top-level command table.
struct CommandTreeGroup {
  std::string name;     // the group or command word, e.g. "bucket"
  std::string command;  // the full command, e.g. "jov-zib bucket"
};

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

// The top-level table row of a command word (or of its full command).
std::optional<CommandTreeGroup> find_command_group(std::string_view word);

}  // namespace zib::jovzib::registry
