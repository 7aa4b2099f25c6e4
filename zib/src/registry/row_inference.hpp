#pragma once

// Capability rows of the leaf commands without a curated row, made from the
// command's tree entry (its description and the parser's options) and the
// request its entry states (API name, method, risk, endpoint plane and the
// options the request needs). A leaf whose entry states no request gets no
// API name and no method.

#include <optional>
#include <string_view>

#include "agent/describe.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_tree.hpp"

namespace zib::jovzib::registry {

// Nothing when the command has fewer than two words or its second word is
// not a top-level group. Its one example is its --describe call under
// `example_prefix` (see public_zib_command).
std::optional<CapabilityRow> infer_capability_row(const CommandTreeEntry& entry, bool with_parameters,
                                                  std::string_view example_prefix);

// The risk of the row infer_capability_row gives and whether the command
// deletes data, as its request row says, without writing the row; nothing
// when it gives no row.
std::optional<CommandSafety> inferred_command_safety(const CommandTreeEntry& entry);

}  // namespace zib::jovzib::registry
