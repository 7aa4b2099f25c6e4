#include "agent/capabilities.hpp"

#include "agent/json_fields.hpp"
#include "platform/json/json_or_null.hpp"

namespace zib::agent {

namespace {

template <typename Record>
nlohmann::json records(const std::vector<Record>& list) {
  return detail::array_of(list, [](const Record& record) { return to_json(record); });
}

template <typename Record>
void set_if_not_empty(nlohmann::json& out, const char* key, const std::vector<Record>& list) {
  if (!list.empty()) out[key] = records(list);
}

void set_if_not_empty(nlohmann::json& out, const char* key, const std::vector<std::string>& list) {
  if (!list.empty()) out[key] = list;
}

}  // namespace

nlohmann::json to_json(const GroupSummary& group) {
  return {{"name", group.name},
          {"command", group.command},
          {"layer", group.layer},
          {"group", group.group},
          {"category", group.category},
          {"description", group.description},
          {"implemented", group.implemented},
          {"command_count", group.command_count}};
}

nlohmann::json to_json(const CapabilityParameter& parameter) {
  nlohmann::json out = nlohmann::json::object();
  out["name"] = parameter.name;
  out["location"] = parameter.location;
  out["required"] = parameter.required;
  out["description"] = parameter.description;
  return out;
}

nlohmann::json to_json(const CapabilityRow& row) {
  nlohmann::json out = nlohmann::json::object();
  out["command"] = row.command;
  out["group"] = row.group;
  out["layer"] = row.layer;
  out["description"] = row.description;
  out["risk_level"] = risk_level_name(row.risk_level);
  out["destructive"] = row.destructive;
  out["apis"] = row.apis;
  out["endpoint_rule"] = platform::json_or_null(row.endpoint_rule);
  out["method"] = platform::json_or_null(row.method);
  out["supports_describe"] = row.supports_describe;
  out["supports_dry_run"] = row.supports_dry_run;
  out["supports_force"] = row.supports_force;
  out["supports_pipe"] = row.supports_pipe;
  out["supports_output_formats"] = row.supports_output_formats;
  // A row built without parameters has no such member, unlike the optional texts.
  if (row.parameters) out["parameters"] = records(*row.parameters);
  out["body_contract"] = platform::json_or_null(row.body_contract);
  out["consistency_guards"] = row.consistency_guards;
  out["examples"] = row.examples;
  out["related_commands"] = row.related_commands;
  return out;
}

// Member by member: a command tree holds thousands of options, and a
// brace list would build and copy each member once more.
nlohmann::json to_json(const OptionInfo& option) {
  nlohmann::json out = nlohmann::json::object();
  out["name"] = option.name;
  out["required"] = option.required;
  out["description"] = option.description;
  out["long"] = platform::json_or_null(option.long_name);
  out["short"] = option.short_name ? nlohmann::json(std::string(1, *option.short_name)) : nlohmann::json(nullptr);
  out["positional"] = option.positional;
  out["takes_value"] = option.takes_value;
  return out;
}

nlohmann::json to_json(const CommandNode& node) {
  nlohmann::json out = nlohmann::json::object();
  out["name"] = node.name;
  out["command"] = node.command;
  out["layer"] = platform::json_or_null(node.layer);
  out["category"] = platform::json_or_null(node.category);
  out["description"] = node.description;
  out["supports_help"] = node.supports_help;
  out["supports_describe"] = node.supports_describe;
  out["implemented"] = node.implemented;
  out["parameters"] = records(node.parameters);
  out["subcommands"] = records(node.subcommands);
  return out;
}

nlohmann::json to_json(const SearchHit& hit) {
  return {{"kind", hit.kind},
          {"command", hit.command},
          {"score", hit.score},
          {"matched_field", hit.matched_field}};
}

nlohmann::json to_json(const CapabilitiesOutput& output) {
  nlohmann::json out = nlohmann::json::object();
  out["tool"] = output.tool;
  out["version"] = output.version;
  out["service_name"] = output.service_name;
  out["view"] = output.view;
  detail::set_if_present(out, "uri_format", output.uri_format);
  detail::set_if_present(out, "high_level_semantics", output.high_level_semantics);
  set_if_not_empty(out, "groups", output.groups);
  set_if_not_empty(out, "capabilities", output.capabilities);
  set_if_not_empty(out, "commands", output.commands);
  set_if_not_empty(out, "lines", output.lines);
  set_if_not_empty(out, "search_scores", output.search_scores);
  return out;
}

}  // namespace zib::agent
