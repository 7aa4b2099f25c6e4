#pragma once

// Capability rows inferred for the leaf commands without a curated row, from
// the words of the command path, the command's tree entry and the handlers'
// request tables (API name, method, endpoint plane and required options).

#include <optional>

#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_tree.hpp"

namespace zib::jovzib::registry {

// Nothing when the command has fewer than two words or its second word is
// not a top-level group.
std::optional<CapabilityRow> infer_capability_row(const CommandTreeEntry& entry,
                                                  bool with_parameters);

}  // namespace zib::jovzib::registry
