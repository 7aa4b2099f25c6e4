#pragma once

// `jov-zib skill list` and `jov-zib skill export`: the command catalog as a
// list, or as a pack of Markdown skill files (an index and one SKILL.md per
// skill under its domain), in English or Chinese.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/handler/meta/catalog.hpp"

namespace zib::jovzib::handler {

struct SkillExportItem {
  SkillDefinition skill;
  std::filesystem::path path;  // dir/{domain}/{name}/SKILL.md
};

// Every function below writes the examples and commands of the skills
// under `example_prefix` (see registry::public_zib_command).

// The catalog as JSON records, translated for Chinese.
nlohmann::json list_zib_skills(bool chinese, std::string_view example_prefix);

platform::Expected<std::vector<SkillExportItem>, agent::CliError> select_zib_skills(
    const std::optional<std::string>& name, const std::string& dir, std::string_view example_prefix);

nlohmann::json plan_zib_skill_export(const std::vector<SkillExportItem>& items, const std::string& dir,
                                     bool chinese, std::string_view example_prefix);

platform::Expected<nlohmann::json, agent::CliError> export_zib_skills(
    const std::vector<SkillExportItem>& items, const std::string& dir, bool chinese,
    std::string_view example_prefix);

}  // namespace zib::jovzib::handler
