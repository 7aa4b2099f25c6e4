/*
 * Answers questions about a command from two sources: the table of curated rows and, when that
 * gives no match, the command's leaf in the command tree. The curated lookups return pointers to
 * table rows, and curated_row or infer_capability_row turns what was found into the record handed
 * out. The safety questions form a chain: command_risk, command_deletes_data and
 * has_capability_row all rest on command_safety, so their answers for one command agree. Both
 * sources are only read here.
 */
#include "zib/src/registry/capability_rows.hpp"

#include <algorithm>
#include <array>
#include <set>

#include <nlohmann/json.hpp>

#include "agent/command_model_rows.hpp"
#include "zib/src/registry/parser_aligned_parameters.hpp"
#include "zib/src/registry/registry_command.hpp"
#include "zib/src/registry/row_inference.hpp"

namespace zib::jovzib::registry {

using nlohmann::json;

namespace {

// A missing text becomes JSON null, so the key stays in the object and readers can count on it
// being there.
json optional_text(const std::optional<std::string_view>& text) { return text ? json(*text) : json(nullptr); }

// The braces hold pairs that start with a string, which nlohmann::json builds as an object, not as
// an array of arrays.
json parameter_json(const agent::CommandModelParameter& parameter) {
  return {{"name", parameter.name},
          {"location", agent::parameter_location_name(parameter.location)},
          {"required", parameter.required},
          {"description", parameter.description}};
}

}  // namespace

// Each key is written for every row: absent texts come out as null and a row without parameters
// gets an empty array. The examples are copied untouched, without the prefix rewriting that
// curated_row applies.
json curated_row_json(const agent::CommandModelEntry& row) {
  json parameters = json::array();
  for (const agent::CommandModelParameter& parameter : row.parameters) parameters.push_back(parameter_json(parameter));
  json out = json::object();
  out["command"] = row.command;
  out["group"] = row.group;
  out["layer"] = row.layer;
  out["description"] = row.description;
  out["risk_level"] = agent::risk_level_name(row.risk_level);
  out["apis"] = agent::text_array(row.api_actions);
  out["endpoint_kind"] = optional_text(row.endpoint_kind);
  out["method"] = optional_text(row.method);
  out["supports_describe"] = row.supports_describe;
  out["supports_dry_run"] = row.supports_dry_run;
  out["supports_force"] = row.supports_force;
  out["supports_pipe"] = row.supports_pipe;
  out["supports_output_formats"] = agent::text_array(row.output_formats);
  out["parameters"] = std::move(parameters);
  out["body_contract"] = optional_text(row.body_contract);
  out["consistency_guards"] = agent::text_array(row.consistency_guards);
  out["examples"] = agent::text_array(row.examples);
  out["related_commands"] = agent::text_array(row.related_commands);
  return out;
}

json capability_row_json(const CapabilityRow& row) {
  return agent::to_json(row);
}

// One pass tests both conditions on each row, so the first row in table order that meets either
// one wins. For a bare group word the table order therefore decides which row stands for the
// group.
const agent::CommandModelEntry* curated_capability_for_command(std::string_view command) {
  const std::string normalised = normalize_command_path(command);
  // May be a view into `normalised`, which has to stay alive and unchanged while the loop compares
  // against it.
  const std::string_view group = canonical_group_word(normalised);
  for (const agent::CommandModelEntry& row : curated_capabilities()) {
    if (row.command == normalised || row.group == group) return &row;
  }
  return nullptr;
}

// The exact command is searched through the whole table before any fallback, so a curated
// "describe" row of a group wins over that group's first row. Any other action without a row of
// its own gives nullptr.
const agent::CommandModelEntry* curated_capability_for_action(std::string_view group, std::string_view action) {
  group = canonical_group_word(group);
  const std::string command = registry_command(group, action);
  for (const agent::CommandModelEntry& row : curated_capabilities()) {
    if (row.command == command) return &row;
  }
  if (action == "info" || action == "describe" || action == "metadata") {
    for (const agent::CommandModelEntry& row : curated_capabilities()) {
      if (row.group == group) return &row;
    }
  }
  return nullptr;
}

namespace {

// The curated row, its parameters matched to the parser's options of its
// command when `entry` is that command's node.
CapabilityRow curated_row(const agent::CommandModelEntry& row, bool with_parameters, std::string_view example_prefix,
                          const CommandTreeEntry* entry) {
  CapabilityRow out = agent::to_capability_row(row, with_parameters, [example_prefix](std::string_view example) {
    return public_example_text(example, example_prefix);
  });
  // Parameters are absent when they were not asked for, and without a tree node there are no
  // parser options to match, so the row then keeps what to_capability_row gave it.
  if (out.parameters && entry != nullptr) out.parameters = align_with_parser(std::move(*out.parameters), *entry);
  return out;
}

// The curated row whose command is exactly `command`, or nullptr.
const agent::CommandModelEntry* curated_row_of(std::string_view command) {
  // Matches the full command only. The group match of curated_capability_for_command would be
  // wrong here, since it could hand a leaf the row of another command in its group.
  for (const agent::CommandModelEntry& row : curated_capabilities()) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

// The curated row as a capabilities record, its examples in public form
// under `example_prefix` (public_example_text) and its parameters, when
// asked for, matched to the parser's options of the command
// (align_with_parser).
CapabilityRow capability_row_from_curated(const agent::CommandModelEntry& row, bool with_parameters,
                                          std::string_view example_prefix) {
  // Returns before the tree lookup, whose result would serve only to align the parameters.
  if (!with_parameters) return curated_row(row, false, example_prefix, nullptr);
  const std::optional<CommandTreeEntry> entry = find_command_tree_entry(row.command);
  // Passes a pointer into the local optional, which is good only for the length of this call.
  return curated_row(row, true, example_prefix, entry ? &*entry : nullptr);
}

}  // namespace

std::optional<CapabilityRow> capability_row_for_command(std::string_view command, bool with_parameters,
                                                        std::string_view example_prefix) {
  // The curated table is asked first, so a row is inferred only for a command that the table does
  // not match.
  if (const agent::CommandModelEntry* row = curated_capability_for_command(command)) {
    return capability_row_from_curated(*row, with_parameters, example_prefix);
  }
  std::optional<CommandTreeEntry> entry = find_command_tree_entry(command);
  // An entry with subcommands is a group node, not a command that can be run, so no row is
  // inferred for it.
  if (!entry || !entry->subcommands.empty()) return std::nullopt;
  return infer_capability_row(*entry, with_parameters, example_prefix);
}

std::vector<CapabilityRow> capability_rows_for_entries(
    std::span<const agent::CommandModelEntry* const> curated, std::span<const CommandTreeEntry> entries,
    bool with_parameters, std::string_view example_prefix) {
  std::vector<CapabilityRow> out;
  // Holds views of the curated rows' own command text, so those rows must outlive this call. It
  // records curated commands only.
  std::set<std::string_view> curated_commands;
  // One tree for every curated row's options.
  const std::vector<CommandTreeEntry> tree =
      with_parameters && !curated.empty() ? command_tree_entries() : std::vector<CommandTreeEntry>{};
  // Curated rows keep the caller's order and are not checked for duplicates. When no parameters
  // were asked for, the tree is empty, the search ends at once and curated_row gets nullptr.
  for (const agent::CommandModelEntry* row : curated) {
    const auto entry = std::find_if(tree.begin(), tree.end(),
                                    [&](const CommandTreeEntry& node) { return node.command == row->command; });
    out.push_back(curated_row(*row, with_parameters, example_prefix, entry == tree.end() ? nullptr : &*entry));
    curated_commands.insert(row->command);
  }
  for (const CommandTreeEntry& entry : entries) {
    // Skips group nodes and commands already given by a curated row. Inferred commands are not
    // recorded, so a leaf listed twice in `entries` gives two rows.
    if (!entry.subcommands.empty() || curated_commands.contains(entry.command)) continue;
    // A curated command reached through its tree entry (a search that
    // matched one of its parameters) keeps its curated row: a command has
    // one risk in every view.
    if (const agent::CommandModelEntry* row = curated_row_of(entry.command)) {
      // The entry at hand already is the command's tree node, so it serves for the alignment
      // without a search.
      out.push_back(curated_row(*row, with_parameters, example_prefix, &entry));
      curated_commands.insert(row->command);
      continue;
    }
    // A leaf for which no row can be inferred is left out of the result.
    if (auto row = infer_capability_row(entry, with_parameters, example_prefix)) out.push_back(std::move(*row));
  }
  return out;
}

// Uses the same order as capability_row_for_command, curated row first and then leaf, so that a
// command's guard and its printed row draw on the same source. Keep the two in step.
std::optional<CommandSafety> command_safety(std::string_view command) {
  if (const agent::CommandModelEntry* row = curated_capability_for_command(command)) {
    return CommandSafety{row->risk_level, row->deletes_data};
  }
  std::optional<CommandTreeEntry> entry = find_command_tree_entry(command);
  if (!entry || !entry->subcommands.empty()) return std::nullopt;
  return inferred_command_safety(*entry);
}

std::optional<agent::RiskLevel> command_risk(std::string_view command) {
  const std::optional<CommandSafety> safety = command_safety(command);
  if (!safety) return std::nullopt;
  return safety->risk;
}

bool command_deletes_data(std::string_view command) {
  const std::optional<CommandSafety> safety = command_safety(command);
  return safety && safety->deletes_data;
}

// A command counts as having a row exactly when its safety facts can be found; no row is built for
// the test.
bool has_capability_row(std::string_view command) { return command_risk(command).has_value(); }

// The tests run from broad to narrow and the first that holds decides. A low-risk row with method
// "GET" passes the first two and is a writer only if its words are in the list; a low-risk row
// with method "PUT" is already one at the second test.
bool command_writes(const CapabilityRow& row) {
  static constexpr std::array<std::string_view, 5> kLocalWriters = {"api", "config init", "config set",
                                                                    "object download", "skill export"};
  if (row.risk_level != agent::RiskLevel::Low) return true;
  if (row.method && *row.method != "GET" && *row.method != "HEAD") return true;
  // The list holds commands without the program word, so the row's command is reduced with
  // command_words before the comparison. A new low-risk command that writes a local file has to be
  // added to the list, or it will be reported as writing nothing.
  return is_registry_command(row.command) &&
         std::find(kLocalWriters.begin(), kLocalWriters.end(), command_words(row.command)) != kLocalWriters.end();
}

}  // namespace zib::jovzib::registry
