#pragma once

// The drive set's agent-facing skills: one record per catalog command,
// rebuilt from the catalog whenever a command needs it (serve, skill,
// doctor). Nothing is stored or read from disk.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::kelmor::handler {

inline constexpr std::string_view kKelmorSkillSchemaVersion = "kelmor-skill-v1";
inline constexpr std::string_view kSkillUsageSource =
    "Derived from the live Kelmor CLI capability registry.";
inline constexpr std::string_view kSkillUsageExportedFileUse =
    "Portable Markdown skill pack for external agents, documentation generators, prompts, or "
    "adapters. The built-in MCP server rebuilds tools from the in-process registry instead of "
    "reading exported files.";
inline constexpr std::string_view kSkillUsageDefaultMcpCall =
    "tools/call returns a plan by default; include argument execute=true to run the underlying "
    "CLI command.";

struct SkillUsage {
  std::string mcp_tool_name;
  std::string mcp_server;
  std::string format = "Markdown SKILL.md";
  std::string source{kSkillUsageSource};
  std::string exported_file_use{kSkillUsageExportedFileUse};
  std::string default_mcp_call{kSkillUsageDefaultMcpCall};
  bool serve_reads_exported_files = false;
};

struct KelmorSkill {
  std::string name;             // "jov_kelmor_cp"
  std::string domain;           // "kelmor-transfer", "kelmor-admin" or "kelmor-shared"
  std::string command;          // the command as shown to users
  std::string catalog_command;  // the catalog path; never serialised
  std::string description;
  std::string risk_level;
  std::vector<std::string> examples;
  SkillUsage usage;
  nlohmann::json input_schema;
  std::string schema_version{kKelmorSkillSchemaVersion};
};

// The 21 skills in catalog order, freshly built; their examples and MCP
// server command start with the drive set's example prefix `prefix`.
std::vector<KelmorSkill> kelmor_skill_registry(std::string_view prefix);

// The domain of any command path: high-level catalog commands are
// "kelmor-transfer"; otherwise the second word (or the whole text when it
// has fewer than two words) "capabilities" or "doctor" gives "kelmor-admin",
// anything else "kelmor-shared".
std::string_view kelmor_skill_domain(std::string_view command_path);

// The distinct domains of the catalog commands, sorted.
std::vector<std::string> kelmor_skill_domains();

// The text with every blank and every hyphen replaced by "_".
std::string kelmor_tool_name_form(std::string_view text);

nlohmann::json serialize_kelmor_skill(const KelmorSkill& skill);

}  // namespace zib::kelmor::handler
