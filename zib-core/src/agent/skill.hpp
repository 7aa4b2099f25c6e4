#pragma once

// The records of the skill command: the catalog of exported skills.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::agent {

struct SkillUsage {
  std::string format;
  std::string source;
  std::string mcp_tool_name;
  std::string mcp_server;
  bool serve_reads_exported_files = false;
  std::string exported_file_use;
  std::string default_mcp_call;
};

struct SkillEntry {
  std::string schema_version;
  std::string name;
  std::string domain;
  std::string command;
  std::string description;
  std::string risk_level;
  nlohmann::json input_schema;
  std::vector<std::string> examples;
  // Absent in the compatibility set's entries, which then have no "usage"
  // field at all.
  std::optional<SkillUsage> usage;
};

struct SkillCatalog {
  std::string language;
  std::vector<SkillEntry> skills;
};

nlohmann::json to_json(const SkillUsage& usage);
nlohmann::json to_json(const SkillEntry& entry);
nlohmann::json to_json(const SkillCatalog& catalog);

}  // namespace zib::agent
