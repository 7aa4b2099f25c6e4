#pragma once

// The object-storage command catalog: one skill definition per curated
// capability and per leaf command no curated capability covers, rebuilt
// from the command registry on every call. Skill packs, the MCP server and
// the design audit all read it.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/capabilities.hpp"
#include "agent/describe.hpp"

namespace zib::jovzib::handler {

struct SkillDefinition {
  std::string name;     // "jov_zib_bucket_head"
  std::string domain;   // "zib-bucket"
  std::string command;  // "jov-zib bucket head"
  std::string description;
  agent::RiskLevel risk_level = agent::RiskLevel::Low;
  nlohmann::json input_schema;
  std::vector<std::string> examples;
  // The command writes something (registry::command_writes).
  bool writes = false;
};

// The command path with blanks and hyphens turned into underscores.
std::string skill_tool_name(std::string_view command);

// The JSON type of parameter `name` of `command`, from the parser's
// definition of the option.
std::string_view skill_parameter_type(std::string_view command, std::string_view name);

// The definition of a row; a row without examples gets its --help call
// under `example_prefix` (see registry::public_zib_command).
SkillDefinition skill_definition_for_row(const agent::CapabilityRow& row, std::string_view example_prefix);

// The catalog, its examples under `example_prefix`.
std::vector<SkillDefinition> command_catalog(std::string_view example_prefix);

// The definition with its fixed schema version and usage notes, its serve
// command under `example_prefix`.
nlohmann::json to_json(const SkillDefinition& definition, std::string_view example_prefix);

}  // namespace zib::jovzib::handler
