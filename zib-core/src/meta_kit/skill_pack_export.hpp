#pragma once

// `skill list` and `skill export` of every command set: the list record,
// the plan of an export (--dry-run) and the export itself, which writes the
// index and one SKILL.md per skill and never replaces a file. Each set
// selects its skills and passes them in the pack's language.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "meta_kit/skill_file_text.hpp"
#include "platform/base/expected.hpp"

namespace zib::meta_kit {

// {"language": "en"|"zh", "skills": SKILLS}.
nlohmann::json skill_list_data(nlohmann::json skills, bool chinese);

// What an export would write. With `mark_conflicts` each entry also tells
// whether its skill file is taken.
nlohmann::json plan_skill_pack(const std::vector<PackSkill>& skills, const std::string& dir, bool chinese,
                               bool mark_conflicts);

// Writes the pack; the conflict "skill export target '{path}' already
// exists" before anything is written when a target is taken.
platform::Expected<nlohmann::json, agent::CliError> write_skill_pack(const std::vector<PackSkill>& skills,
                                                                     const std::string& dir,
                                                                     const SkillPackWording& wording,
                                                                     bool chinese);

}  // namespace zib::meta_kit
