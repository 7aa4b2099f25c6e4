#include "agent/command_model_rows.hpp"

#include <nlohmann/json.hpp>

namespace zib::agent {
namespace {

using nlohmann::json;

std::optional<std::string> text_or_null(const std::optional<std::string_view>& text) {
  if (!text) return std::nullopt;
  return std::string(*text);
}

std::vector<CapabilityParameter> capability_parameters(std::span<const CommandModelParameter> parameters) {
  std::vector<CapabilityParameter> out;
  out.reserve(parameters.size());
  for (const CommandModelParameter& parameter : parameters) {
    out.push_back({std::string(parameter.name), std::string(parameter_location_name(parameter.location)),
                   parameter.required, std::string(parameter.description)});
  }
  return out;
}

}  // namespace

std::vector<std::string> printed_examples(const CommandModelEntry& entry, const ExampleRewrite& rewrite_example) {
  std::vector<std::string> out;
  out.reserve(entry.examples.size());
  for (std::string_view example : entry.examples) {
    out.push_back(rewrite_example ? rewrite_example(example) : std::string(example));
  }
  return out;
}

CapabilityRow to_capability_row(const CommandModelEntry& entry, bool with_parameters,
                                const ExampleRewrite& rewrite_example) {
  CapabilityRow row;
  row.command = std::string(entry.command);
  row.group = std::string(entry.group);
  row.layer = std::string(entry.layer);
  row.description = std::string(entry.description);
  row.risk_level = entry.risk_level;
  row.destructive = is_destructive_entry(entry);
  row.apis.assign(entry.api_actions.begin(), entry.api_actions.end());
  row.endpoint_rule = text_or_null(entry.endpoint_kind);
  row.method = text_or_null(entry.method);
  row.supports_describe = entry.supports_describe;
  row.supports_dry_run = entry.supports_dry_run;
  row.supports_force = entry.supports_force;
  row.supports_pipe = entry.supports_pipe;
  row.supports_output_formats.assign(entry.output_formats.begin(), entry.output_formats.end());
  if (with_parameters) row.parameters = capability_parameters(entry.parameters);
  row.body_contract = text_or_null(entry.body_contract);
  row.consistency_guards.assign(entry.consistency_guards.begin(), entry.consistency_guards.end());
  row.examples = printed_examples(entry, rewrite_example);
  row.related_commands.assign(entry.related_commands.begin(), entry.related_commands.end());
  return row;
}

json catalog_summary_row(const CommandModelEntry& entry) {
  return {{"command", entry.command},
          {"group", entry.group},
          {"layer", entry.layer},
          {"description", entry.description},
          {"risk_level", risk_level_name(entry.risk_level)}};
}

json catalog_compact_row(const CommandModelEntry& entry, const CatalogRowStyle& style) {
  json row = catalog_summary_row(entry);
  if (!style.name_member.empty()) row[std::string(style.name_member)] = entry.name;
  row["destructive"] = is_destructive_entry(entry);
  row["supports_force"] = entry.supports_force;
  row["supports_dry_run"] = entry.supports_dry_run;
  row["api_actions"] = text_array(entry.api_actions);
  return row;
}

json catalog_full_row(const CommandModelEntry& entry, const CatalogRowStyle& style) {
  json row = catalog_compact_row(entry, style);
  row["parameters"] = catalog_parameter_rows(entry.parameters);
  row["examples"] = printed_examples(entry, style.rewrite_example);
  return row;
}

ForceRuleRow force_rule_row(const CommandModelEntry& entry) {
  return {std::string(entry.command), std::string(risk_level_name(entry.risk_level)), is_destructive_entry(entry),
          entry.supports_force};
}

json catalog_parameter_rows(std::span<const CommandModelParameter> parameters) {
  json out = json::array();
  for (const CommandModelParameter& parameter : parameters) {
    out.push_back({{"name", parameter.name},
                   {"description", parameter.description},
                   {"required", parameter.required}});
  }
  return out;
}

json text_array(std::span<const std::string_view> texts) {
  json out = json::array();
  for (std::string_view text : texts) out.push_back(text);
  return out;
}

}  // namespace zib::agent
