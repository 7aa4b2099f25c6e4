#pragma once

// The records of the capabilities command: command groups, capability rows,
// the command tree and search hits.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/describe.hpp"

namespace zib::agent {

struct GroupSummary {
  std::string name;
  std::string command;
  std::string layer;
  std::string group;
  std::string category;
  std::string description;
  bool implemented = false;
  std::uint64_t command_count = 0;
};

struct CapabilityParameter {
  std::string name;
  std::string location;
  bool required = false;
  std::string description;
};

struct CapabilityRow {
  std::string command;
  std::string group;
  std::string layer;
  std::string description;
  RiskLevel risk_level = RiskLevel::Low;  // printed by name ("low" … "critical")
  bool destructive = false;
  std::vector<std::string> apis;
  std::optional<std::string> endpoint_rule;                   // null when absent
  std::optional<std::string> method;                          // null when absent
  bool supports_describe = false;
  bool supports_dry_run = false;
  bool supports_force = false;
  bool supports_pipe = false;
  std::vector<std::string> supports_output_formats;
  std::optional<std::vector<CapabilityParameter>> parameters;  // left out of the JSON when absent
  std::optional<std::string> body_contract;                   // null when absent
  std::vector<std::string> consistency_guards;
  std::vector<std::string> examples;
  std::vector<std::string> related_commands;
};

// One option or positional argument of a command.
struct OptionInfo {
  std::string name;
  bool required = false;
  std::string description;
  std::optional<std::string> long_name;  // written as "long"; null when absent
  std::optional<char> short_name;        // written as "short"; null when absent
  bool positional = false;
  bool takes_value = false;
};

struct CommandNode {
  std::string name;
  std::string command;
  std::optional<std::string> layer;     // null when absent
  std::optional<std::string> category;  // null when absent
  std::string description;
  bool supports_help = false;
  bool supports_describe = false;
  bool implemented = false;
  std::vector<OptionInfo> parameters;
  std::vector<CommandNode> subcommands;
};

struct SearchHit {
  std::string kind;
  std::string command;
  double score = 0.0;
  std::string matched_field;
};

// The lists are left out of the JSON when empty, uri_format and
// high_level_semantics when absent.
struct CapabilitiesOutput {
  std::string tool;
  std::string version;
  std::string service_name;
  std::string view;
  std::optional<std::string> uri_format;
  std::optional<nlohmann::json> high_level_semantics;
  std::vector<GroupSummary> groups;
  std::vector<CapabilityRow> capabilities;
  std::vector<CommandNode> commands;
  std::vector<std::string> lines;
  std::vector<SearchHit> search_scores;
};

nlohmann::json to_json(const GroupSummary& group);
nlohmann::json to_json(const CapabilityParameter& parameter);
nlohmann::json to_json(const CapabilityRow& row);
nlohmann::json to_json(const OptionInfo& option);
nlohmann::json to_json(const CommandNode& node);
nlohmann::json to_json(const SearchHit& hit);
nlohmann::json to_json(const CapabilitiesOutput& output);

}  // namespace zib::agent
