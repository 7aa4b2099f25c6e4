#include "agent/skill.hpp"

#include "agent/json_fields.hpp"

namespace zib::agent {

nlohmann::json to_json(const SkillUsage& usage) {
  return {{"format", usage.format},
          {"source", usage.source},
          {"mcp_tool_name", usage.mcp_tool_name},
          {"mcp_server", usage.mcp_server},
          {"serve_reads_exported_files", usage.serve_reads_exported_files},
          {"exported_file_use", usage.exported_file_use},
          {"default_mcp_call", usage.default_mcp_call}};
}

nlohmann::json to_json(const SkillEntry& entry) {
  nlohmann::json out = nlohmann::json::object();
  out["schema_version"] = entry.schema_version;
  out["name"] = entry.name;
  out["domain"] = entry.domain;
  out["command"] = entry.command;
  out["description"] = entry.description;
  out["risk_level"] = entry.risk_level;
  out["input_schema"] = entry.input_schema;
  out["examples"] = entry.examples;
  if (entry.usage) out["usage"] = to_json(*entry.usage);
  return out;
}

nlohmann::json to_json(const SkillCatalog& catalog) {
  return {{"language", catalog.language},
          {"skills", detail::array_of(catalog.skills,
                                      [](const SkillEntry& e) { return to_json(e); })}};
}

}  // namespace zib::agent
