#pragma once

// The printed forms of a command-model entry: the capabilities record
// (agent::CapabilityRow) and the catalog rows that the drive and the
// compatibility sets print (a summary, a compact and a full row). What a set
// prints differently is a parameter: the member that names the command's own
// word and the rewriting of its examples.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "agent/capabilities.hpp"
#include "agent/command_model.hpp"
#include "agent/destructive_risk.hpp"

namespace zib::agent {

// Turns an example as a table stores it into the form printed (the set's
// program word replaced by the example prefix).
using ExampleRewrite = std::function<std::string(std::string_view)>;

// The entry's examples through `rewrite_example`, in order; as stored when it
// is empty.
std::vector<std::string> printed_examples(const CommandModelEntry& entry, const ExampleRewrite& rewrite_example);

// The entry as a capabilities record: its texts, the risk's name, the
// destructive flag from the risk, the examples rewritten by `rewrite_example`
// (as stored when it is empty) and the parameters only when asked for.
CapabilityRow to_capability_row(const CommandModelEntry& entry, bool with_parameters,
                                const ExampleRewrite& rewrite_example);

struct CatalogRowStyle {
  // The member that carries the entry's own word ("domain"); empty leaves it out.
  std::string_view name_member{};
  // Rewrites the examples of a full row; empty prints them as stored.
  ExampleRewrite rewrite_example{};
};

// {command, group, layer, description, risk_level}.
nlohmann::json catalog_summary_row(const CommandModelEntry& entry);
// The summary with destructive, supports_force, supports_dry_run and
// api_actions (and the style's name member): no parameters, no examples.
nlohmann::json catalog_compact_row(const CommandModelEntry& entry, const CatalogRowStyle& style);
// The compact row with the parameters and the examples.
nlohmann::json catalog_full_row(const CommandModelEntry& entry, const CatalogRowStyle& style);

// What the doctor checks of the entry against the destructive rule.
ForceRuleRow force_rule_row(const CommandModelEntry& entry);

// One {name, description, required} object per parameter, in order.
nlohmann::json catalog_parameter_rows(std::span<const CommandModelParameter> parameters);

// The texts as a JSON array of strings, in order.
nlohmann::json text_array(std::span<const std::string_view> texts);

}  // namespace zib::agent
