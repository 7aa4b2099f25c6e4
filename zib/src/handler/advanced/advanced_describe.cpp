/*
 * Builds what is shown in place of sending an advanced request. A built operation turns into
 * either a describe record or a dry-run plan, and both render its query through the same JSON
 * helper. A group named without an action turns into a JSON document listing its actions. The
 * functions share no state and send nothing; the registry is asked only when a command path has to
 * be chosen from a label and an action.
 */
#include "zib/src/handler/advanced/advanced_describe.hpp"

#include <vector>

#include "platform/json/json_io.hpp"
#include "zib/src/registry/capability_rows.hpp"
#include "zib/src/registry/command_tree.hpp"

namespace zib::jovzib::advanced {
namespace {

using nlohmann::json;

// An empty query gives `{}` rather than null, because the object is created before the loop runs.
json query_object(const std::map<std::string, std::string>& query) {
  json out = json::object();
  for (const auto& [key, value] : query) out[key] = value;
  return out;
}

// One source is enough: a path counts as known with either a capability row or a command tree
// entry.
bool registry_knows(const std::string& candidate) {
  return registry::has_capability_row(candidate) ||
         registry::find_command_tree_entry(candidate).has_value();
}

std::vector<agent::CommandParameter> copy_parameters(
    const std::vector<agent::CommandParameter>& parameters) {
  std::vector<agent::CommandParameter> out;
  out.reserve(parameters.size());
  for (const agent::CommandParameter& p : parameters) {
    out.push_back(agent::parameter(p.name, p.location, p.required, p.description));
  }
  return out;
}

}  // namespace

agent::CommandDescription describe_action(const AdvancedOperation& operation) {
  json headers = json::array();
  // Only the names are listed, so a value carried in a header does not appear in the describe
  // output.
  for (const auto& [name, value] : operation.headers) headers.push_back(name);
  // The body is shown by its size: 12 bytes read as `12 bytes`, and an absent body as null. Query
  // values, unlike header values, are printed in full.
  json request = {
      {"body", operation.body ? json(std::to_string(operation.body->size()) + " bytes") : json(nullptr)},
      {"headers", std::move(headers)},
      {"method", method_name(operation.row.method)},
      {"path", operation.path},
      {"query", query_object(operation.query)},
  };
  agent::CommandDescription out;
  out.command = operation.command;
  out.layer = agent::CommandLayer::LowLevel;
  out.api = std::string(operation.row.api);
  // An action's describe record is described by its API name.
  out.description = std::string(operation.row.api);
  out.risk_level = operation.risk;
  out.supports_dry_run = true;
  out.supports_pipe = false;
  out.parameters = copy_parameters(operation.parameters);
  // This map holds strings, so the request document is dumped to JSON text and stored as one
  // string; a reader has to parse that entry again.
  out.scenario_routing = std::map<std::string, std::string>{
      {"endpoint_kind", std::string(endpoint_kind_name(operation.row.endpoint))},
      {"request", platform::dump_json(request)},
      {"body_contract", "Header/Query use explicit CLI parameters; Body uses --config JSON."},
  };
  return out;
}

json describe_group(const AdvancedGroup& group, GroupTexts texts) {
  const bool chinese = texts == GroupTexts::Chinese;
  json subcommands = json::array();
  // The language is chosen per action: one without a Chinese line falls back to listed_text, so a
  // Chinese document can mix both languages.
  for (const AdvancedAction* action : listed_actions(group)) {
    const std::string_view text =
        chinese && !action->texts.listed_zh.empty() ? action->texts.listed_zh : listed_text(*action);
    subcommands.push_back({{"name", action->texts.name}, {"description", text}});
  }
  const std::string_view description =
      chinese && !group.description_zh.empty() ? group.description_zh : group.description;
  return {{"command", advanced_group_label(group)},
          {"description", description},
          {"endpoint_rule",
           {{"control_plane", "Use control endpoint for management APIs."},
            {"data_plane", "Use bucket endpoint for bucket-scoped Advanced APIs."}}},
          {"layer", "low_level"},
          {"subcommands", std::move(subcommands)},
          {"supports_describe", true},
          {"supports_help", true}};
}

agent::DryRunResult dry_run(const AdvancedOperation& operation) {
  agent::DryRunResult out;
  out.action = operation.command;
  out.dry_run = true;
  // The count comes from the destructive flag alone, 1 or 0; nothing is looked up on the service.
  out.impact.affected_objects = operation.destructive ? 1 : 0;
  out.impact.affected_bytes = 0;
  out.impact.risk_level = std::string(agent::risk_level_name(operation.risk));
  out.impact.estimated_duration = "< 1s";
  const bool data = operation.row.endpoint == EndpointKind::DataPlane;
  out.plan = {std::string(method_name(operation.row.method)) + " " + operation.path + " via " +
                  (data ? "data-plane" : "control-plane") + " endpoint",
              "api=" + std::string(operation.row.api),
              "query=" + platform::dump_json(query_object(operation.query))};
  // The row decides here, not the body the operation holds, so the warning depends on the API and
  // not on what --config gave.
  if (operation.row.has_body) {
    out.warnings.push_back(
        "Request body is omitted from dry-run output; validate --config before execution.");
  }
  if (operation.destructive) {
    out.warnings.push_back("This command is destructive; execution requires --force.");
  }
  return out;
}

std::string described_action_path(std::string_view label, std::string_view action) {
  // Returning early keeps the join below from producing a label with a trailing space.
  if (action.empty()) return std::string(label);
  std::string candidate = std::string(label) + " " + std::string(action);
  return registry_knows(candidate) ? candidate : std::string(label);
}

}  // namespace zib::jovzib::advanced
