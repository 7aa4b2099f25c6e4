#pragma once

// What a command prints for --describe: its layer, API, risk, parameters and
// examples. Absent optional members are left out of the JSON.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::agent {

enum class CommandLayer { HighLevel, LowLevel, Meta };
enum class RiskLevel { Low, Medium, High, Critical };
enum class ParameterLocation { Path, Query, Header, Body, Flag };

// "high_level", "low_level" or "meta".
std::string_view command_layer_name(CommandLayer layer);
// "low", "medium", "high" or "critical": the serialized form.
std::string_view risk_level_name(RiskLevel level);
// "Low", "Medium", "High" or "Critical": the form for people.
std::string_view risk_level_title(RiskLevel level);
// "path", "query", "header", "body" or "flag".
std::string_view parameter_location_name(ParameterLocation location);

struct CommandParameter {
  std::string name;
  ParameterLocation location = ParameterLocation::Flag;
  bool required = false;
  std::string description;
  std::optional<nlohmann::json> schema;
};

// A parameter without a schema.
CommandParameter parameter(std::string name, ParameterLocation location, bool required,
                           std::string description);

struct RelatedCommands {
  std::optional<std::string> high_level;
  std::optional<std::vector<std::string>> low_level;
};

struct CommandDescription {
  std::string command;
  CommandLayer layer = CommandLayer::HighLevel;
  std::optional<std::string> api;
  std::string description;
  RiskLevel risk_level = RiskLevel::Low;
  bool supports_dry_run = false;
  bool supports_pipe = false;
  std::optional<std::vector<CommandParameter>> parameters;
  std::optional<std::map<std::string, std::string>> scenario_routing;
  std::optional<RelatedCommands> related_commands;
  std::optional<std::vector<std::string>> low_level_apis;
  std::optional<std::vector<std::string>> output_filter_examples;
  std::optional<std::vector<std::string>> shell_quoting_tips;
  std::optional<std::vector<std::string>> wraps_apis;
};

// An absent wraps_apis becomes a copy of low_level_apis (absent when that is
// absent too); a present one, empty included, stays.
CommandDescription fill_wraps_apis(CommandDescription description);

nlohmann::json to_json(const CommandParameter& parameter);
nlohmann::json to_json(const RelatedCommands& related);
nlohmann::json to_json(const CommandDescription& description);

}  // namespace zib::agent
