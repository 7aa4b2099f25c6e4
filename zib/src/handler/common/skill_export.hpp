#pragma once

// Where a skill export writes one skill, and the row it lists for it.

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zib::jovzib::handler {

// "{dir}/{domain}/{name}/SKILL.md".
std::filesystem::path skill_file_path(const std::filesystem::path& export_dir,
                                      std::string_view domain, std::string_view name);

struct SkillExport {
  std::string skill;
  std::string domain;
  std::string command;
  std::filesystem::path path;
};
// {"command", "conflict" (something exists at the path), "domain", "path", "skill"}.
nlohmann::json skill_export_row(const SkillExport& pack);

}  // namespace zib::jovzib::handler
