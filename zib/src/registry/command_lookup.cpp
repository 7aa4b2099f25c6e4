#include "zib/src/registry/command_lookup.hpp"

namespace zib::jovzib::registry {

// No command tree or capability row is registered yet.

std::optional<CapabilityRow> capability_row_for_command(std::string_view /*command*/,
                                                        bool /*with_parameters*/) {
  return std::nullopt;
}

std::optional<CommandTreeEntry> find_command_tree_entry(std::string_view /*command*/) {
  return std::nullopt;
}

}  // namespace zib::jovzib::registry
