#pragma once

// What one element becomes in the lists the meta commands print: the fish
// completion lines and PowerShell word of a command name, and the export
// row of a skill pack.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zib::jovzib::handler {

// The three "complete -c ..." lines of one top-level command name.
std::array<std::string, 3> fish_completion_lines(std::string_view name);
// The name as a PowerShell single-quoted string ("'" doubled inside).
std::string powershell_word(std::string_view name);

struct SkillExport {
  std::string skill;
  std::string domain;
  std::string command;
  std::filesystem::path path;
};
// {"command", "conflict" (something exists at the path), "domain", "path", "skill"}.
nlohmann::json skill_export_row(const SkillExport& pack);

}  // namespace zib::jovzib::handler
