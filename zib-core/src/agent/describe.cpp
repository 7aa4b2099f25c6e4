#include "agent/describe.hpp"

#include "agent/json_fields.hpp"

namespace zib::agent {

std::string_view command_layer_name(CommandLayer layer) {
  switch (layer) {
    case CommandLayer::HighLevel: return "high_level";
    case CommandLayer::LowLevel: return "low_level";
    case CommandLayer::Meta: return "meta";
  }
  return "high_level";
}

std::string_view risk_level_name(RiskLevel level) {
  switch (level) {
    case RiskLevel::Low: return "low";
    case RiskLevel::Medium: return "medium";
    case RiskLevel::High: return "high";
    case RiskLevel::Critical: return "critical";
  }
  return "low";
}

std::string_view risk_level_title(RiskLevel level) {
  switch (level) {
    case RiskLevel::Low: return "Low";
    case RiskLevel::Medium: return "Medium";
    case RiskLevel::High: return "High";
    case RiskLevel::Critical: return "Critical";
  }
  return "Low";
}

std::string_view parameter_location_name(ParameterLocation location) {
  switch (location) {
    case ParameterLocation::Path: return "path";
    case ParameterLocation::Query: return "query";
    case ParameterLocation::Header: return "header";
    case ParameterLocation::Body: return "body";
    case ParameterLocation::Flag: return "flag";
  }
  return "flag";
}

CommandParameter parameter(std::string name, ParameterLocation location, bool required,
                           std::string description) {
  return CommandParameter{std::move(name), location, required, std::move(description),
                          std::nullopt};
}

CommandDescription fill_wraps_apis(CommandDescription description) {
  if (!description.wraps_apis) description.wraps_apis = description.low_level_apis;
  return description;
}

nlohmann::json to_json(const CommandParameter& parameter) {
  nlohmann::json out = {
      {"name", parameter.name},
      {"location", parameter_location_name(parameter.location)},
      {"required", parameter.required},
      {"description", parameter.description},
  };
  detail::set_if_present(out, "schema", parameter.schema);
  return out;
}

nlohmann::json to_json(const RelatedCommands& related) {
  nlohmann::json out = nlohmann::json::object();
  detail::set_if_present(out, "high_level", related.high_level);
  detail::set_if_present(out, "low_level", related.low_level);
  return out;
}

nlohmann::json to_json(const CommandDescription& description) {
  nlohmann::json out = {
      {"command", description.command},
      {"layer", command_layer_name(description.layer)},
      {"description", description.description},
      {"risk_level", risk_level_name(description.risk_level)},
      {"supports_dry_run", description.supports_dry_run},
      {"supports_pipe", description.supports_pipe},
  };
  detail::set_if_present(out, "api", description.api);
  if (description.parameters) {
    out["parameters"] = detail::array_of(
        *description.parameters, [](const CommandParameter& p) { return to_json(p); });
  }
  detail::set_if_present(out, "scenario_routing", description.scenario_routing);
  if (description.related_commands) out["related_commands"] = to_json(*description.related_commands);
  detail::set_if_present(out, "low_level_apis", description.low_level_apis);
  detail::set_if_present(out, "output_filter_examples", description.output_filter_examples);
  detail::set_if_present(out, "shell_quoting_tips", description.shell_quoting_tips);
  detail::set_if_present(out, "wraps_apis", description.wraps_apis);
  return out;
}

}  // namespace zib::agent
