#pragma once

// `jov-kelmor skill`: the skills as JSON (list) or as a pack of Markdown
// files (export). An export never overwrites: it fails before writing when
// any target already exists.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "kelmor/src/handler/meta/skill_registry.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::handler {

struct KelmorSkillExport {
  KelmorSkill skill;
  std::filesystem::path path;  // {dir}/{domain}/{name}/SKILL.md
};

// Every command text below starts with the drive set's example prefix
// `prefix`.

// The data of `skill list`.
nlohmann::json kelmor_skill_list_data(bool chinese, std::string_view prefix);

// The selected skills with their target paths; validation error "no
// jov-kelmor skill matches '{F}'" when none is left.
platform::Expected<std::vector<KelmorSkillExport>, agent::CliError> select_kelmor_skill_exports(
    const std::optional<std::string>& filter, const std::string& dir, std::string_view prefix);

nlohmann::json plan_kelmor_skill_export(const std::vector<KelmorSkillExport>& exports, const std::string& dir,
                                        bool chinese, std::string_view prefix);

// Writes the pack; conflict "skill export target '{path}' already exists"
// before anything is written when a target exists.
platform::Expected<nlohmann::json, agent::CliError> write_kelmor_skill_pack(
    const std::vector<KelmorSkillExport>& exports, const std::string& dir, bool chinese, std::string_view prefix);

}  // namespace zib::kelmor::handler
