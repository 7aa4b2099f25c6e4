#pragma once

// Capability rows: the registry's machine-readable account of one leaf
// command. Twenty-nine commands have a hand-written (curated) row; every
// other leaf of the command tree gets a row inferred when it is asked for.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/capabilities.hpp"
#include "agent/command_model.hpp"
#include "agent/describe.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/registry/command_tree.hpp"

namespace zib::jovzib::registry {

// The row that callers receive, curated or inferred, and its parameters:
// the records of the capabilities output.
using CapabilityParameter = agent::CapabilityParameter;
using CapabilityRow = agent::CapabilityRow;

// A curated row as stored: every field of the capabilities record but the
// destructive flag, with endpoint_kind for endpoint_rule and the examples as
// written in the table.
nlohmann::json curated_row_json(const agent::CommandModelEntry& row);

// A row as the registry prints it: like agent::to_json, with the
// parameters member left out when they were not asked for.
nlohmann::json capability_row_json(const CapabilityRow& row);

// The 29 curated rows in table order; their examples are written with the
// program word "jov-zib".
std::span<const agent::CommandModelEntry> curated_capabilities();

// The curated row whose command equals the normalised text, or the first
// row of the group that the text names ("object" gives "jov-zib object upload").
const agent::CommandModelEntry* curated_capability_for_command(std::string_view command);

// The curated row "jov-zib {group} {action}"; for the actions info,
// describe and metadata, the group's first row when there is none.
const agent::CommandModelEntry* curated_capability_for_action(std::string_view group, std::string_view action);

// The curated row of a command, else the inferred row of its leaf entry,
// its examples under `example_prefix`; nothing for a group node or an
// unknown command.
std::optional<CapabilityRow> capability_row_for_command(std::string_view command, bool with_parameters,
                                                        std::string_view example_prefix);

// What a command's entry says for its guards: its one risk (what its
// describe record, its capabilities row, its dry-run impact and its guard
// all say) and whether it deletes data (its group then asks for --force
// itself, with its own texts).
struct CommandSafety {
  agent::RiskLevel risk = agent::RiskLevel::Low;
  bool deletes_data = false;
};

// The entry's safety facts: a curated row's, else those of the request row
// of the command's leaf (low and deleting nothing for a leaf that sends no
// request of its own). Nothing for a command the registry has no row for.
std::optional<CommandSafety> command_safety(std::string_view command);

// The risk of command_safety.
std::optional<agent::RiskLevel> command_risk(std::string_view command);

// Whether command_safety says the command deletes data; false for a command
// the registry has no row for.
bool command_deletes_data(std::string_view command);

// Whether the registry has a capability row for the command.
bool has_capability_row(std::string_view command);

// Whether the command of `row` writes anything: a risk above low, a request
// method other than GET or HEAD, or one of the few low-risk commands that
// write a local file (a download, the configuration, an exported skill
// pack) or may send any request (the raw api command). A command that writes
// nothing is offered to agents as read-only.
bool command_writes(const CapabilityRow& row);

// The given curated rows, then the inferred rows of every leaf entry not
// among them, their examples under `example_prefix`.
std::vector<CapabilityRow> capability_rows_for_entries(
    std::span<const agent::CommandModelEntry* const> curated, std::span<const CommandTreeEntry> entries,
    bool with_parameters, std::string_view example_prefix);

}  // namespace zib::jovzib::registry
