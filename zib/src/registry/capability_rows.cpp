#include "zib/src/registry/capability_rows.hpp"

#include "agent/destructive_risk.hpp"

#include <algorithm>
#include <array>
#include <set>

#include <nlohmann/json.hpp>

#include "zib/src/registry/row_inference.hpp"

namespace zib::jovzib::registry {
namespace {

using nlohmann::json;

json optional_text(const std::optional<std::string_view>& text) {
  return text ? json(*text) : json(nullptr);
}

template <typename Text>
json texts(const std::vector<Text>& values) {
  json out = json::array();
  for (const Text& value : values) out.push_back(value);
  return out;
}

std::string layer_word(CommandLayer layer) { return std::string(command_layer_name(layer)); }

}  // namespace

json to_json(const CuratedParameter& parameter) {
  json out = json::object();
  out["name"] = parameter.name;
  out["location"] = agent::parameter_location_name(parameter.location);
  out["required"] = parameter.required;
  out["description"] = parameter.description;
  return out;
}

json to_json(const CuratedCapability& row) {
  json parameters = json::array();
  for (const CuratedParameter& parameter : row.parameters) parameters.push_back(to_json(parameter));
  json out = json::object();
  out["command"] = row.command;
  out["group"] = row.group;
  out["layer"] = layer_word(row.layer);
  out["description"] = row.description;
  out["risk_level"] = agent::risk_level_name(row.risk_level);
  out["apis"] = texts(row.apis);
  out["endpoint_kind"] = optional_text(row.endpoint_kind);
  out["method"] = optional_text(row.method);
  out["supports_describe"] = row.supports_describe;
  out["supports_dry_run"] = row.supports_dry_run;
  out["supports_force"] = row.supports_force;
  out["supports_pipe"] = row.supports_pipe;
  out["supports_output_formats"] = texts(row.supports_output_formats);
  out["parameters"] = std::move(parameters);
  out["body_contract"] = optional_text(row.body_contract);
  out["consistency_guards"] = texts(row.consistency_guards);
  out["examples"] = texts(row.examples);
  out["related_commands"] = texts(row.related_commands);
  return out;
}

json capability_row_json(const CapabilityRow& row) {
  json out = agent::to_json(row);
  if (!row.parameters) out.erase("parameters");
  return out;
}

const CuratedCapability* curated_capability_for_command(std::string_view command) {
  const std::string normalised = normalize_command_path(command);
  const std::string_view group = canonical_group_word(normalised);
  for (const CuratedCapability& row : curated_capabilities()) {
    if (row.command == normalised || row.group == group) return &row;
  }
  return nullptr;
}

const CuratedCapability* curated_capability_for_action(std::string_view group,
                                                       std::string_view action) {
  group = canonical_group_word(group);
  const std::string command = "jov-zib " + std::string(group) + " " + std::string(action);
  for (const CuratedCapability& row : curated_capabilities()) {
    if (row.command == command) return &row;
  }
  if (action == "info" || action == "describe" || action == "metadata") {
    for (const CuratedCapability& row : curated_capabilities()) {
      if (row.group == group) return &row;
    }
  }
  return nullptr;
}

CapabilityRow capability_row_from_curated(const CuratedCapability& row, bool with_parameters) {
  CapabilityRow out;
  out.command = std::string(row.command);
  out.group = std::string(row.group);
  out.layer = layer_word(row.layer);
  out.description = std::string(row.description);
  out.risk_level = std::string(agent::risk_level_name(row.risk_level));
  out.destructive = agent::is_destructive_risk(row.risk_level);
  out.apis.assign(row.apis.begin(), row.apis.end());
  if (row.endpoint_kind) out.endpoint_rule = std::string(*row.endpoint_kind);
  if (row.method) out.method = std::string(*row.method);
  out.supports_describe = row.supports_describe;
  out.supports_dry_run = row.supports_dry_run;
  out.supports_force = row.supports_force;
  out.supports_pipe = row.supports_pipe;
  out.supports_output_formats.assign(row.supports_output_formats.begin(),
                                     row.supports_output_formats.end());
  if (with_parameters) {
    std::vector<CapabilityParameter> parameters;
    for (const CuratedParameter& parameter : row.parameters) {
      parameters.push_back({std::string(parameter.name),
                            std::string(agent::parameter_location_name(parameter.location)),
                            parameter.required, std::string(parameter.description)});
    }
    out.parameters = std::move(parameters);
  }
  if (row.body_contract) out.body_contract = std::string(*row.body_contract);
  out.consistency_guards.assign(row.consistency_guards.begin(), row.consistency_guards.end());
  for (std::string_view example : row.examples) out.examples.push_back(public_example_text(example));
  out.related_commands.assign(row.related_commands.begin(), row.related_commands.end());
  return out;
}

std::optional<CapabilityRow> capability_row_for_command(std::string_view command,
                                                        bool with_parameters) {
  if (const CuratedCapability* row = curated_capability_for_command(command)) {
    return capability_row_from_curated(*row, with_parameters);
  }
  std::optional<CommandTreeEntry> entry = find_command_tree_entry(command);
  if (!entry || !entry->subcommands.empty()) return std::nullopt;
  return infer_capability_row(*entry, with_parameters);
}

std::vector<CapabilityRow> capability_rows_for_entries(
    std::span<const CuratedCapability* const> curated, std::span<const CommandTreeEntry> entries,
    bool with_parameters) {
  std::vector<CapabilityRow> out;
  std::set<std::string_view> curated_commands;
  for (const CuratedCapability* row : curated) {
    out.push_back(capability_row_from_curated(*row, with_parameters));
    curated_commands.insert(row->command);
  }
  for (const CommandTreeEntry& entry : entries) {
    if (!entry.subcommands.empty() || curated_commands.contains(entry.command)) continue;
    if (auto row = infer_capability_row(entry, with_parameters)) out.push_back(std::move(*row));
  }
  return out;
}

std::optional<agent::RiskLevel> command_risk(std::string_view command) {
  const std::optional<CapabilityRow> row = capability_row_for_command(command, false);
  if (!row) return std::nullopt;
  for (agent::RiskLevel level : {agent::RiskLevel::Low, agent::RiskLevel::Medium, agent::RiskLevel::High,
                                 agent::RiskLevel::Critical}) {
    if (agent::risk_level_name(level) == row->risk_level) return level;
  }
  return std::nullopt;
}

bool command_writes(const CapabilityRow& row) {
  static constexpr std::array<std::string_view, 5> kLocalWriters = {
      "jov-zib api", "jov-zib config init", "jov-zib config set", "jov-zib object download",
      "jov-zib skill export"};
  if (row.risk_level != agent::risk_level_name(agent::RiskLevel::Low)) return true;
  if (row.method && *row.method != "GET" && *row.method != "HEAD") return true;
  return std::find(kLocalWriters.begin(), kLocalWriters.end(), row.command) != kLocalWriters.end();
}

}  // namespace zib::jovzib::registry
