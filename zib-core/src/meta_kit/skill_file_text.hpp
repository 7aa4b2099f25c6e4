#pragma once

// The text of one skill's SKILL.md, shared by the command sets: its use
// line, description, command, risk level, input schema, examples and the
// advice to describe or dry-run first. Each set passes its product name and
// the skill's texts already in the pack's language.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::meta_kit {

// One skill as a pack shows it; description and schema in the pack's language.
struct PackSkill {
  std::string domain;
  std::string name;
  std::string command;
  std::string description;
  std::string risk_level;
  nlohmann::json input_schema;
  std::vector<std::string> examples;
  // The command as a user would type it in the execution advice.
  std::string public_command;
};

// How a set names itself in its pack.
struct SkillPackWording {
  // The command word in the index title: "jov-kelmor".
  std::string_view set_word;
  // "... run `cp` with the {product}."
  std::string_view product;
  // "当用户需要通过{product_zh} 运行 ..." (with the set's own spacing).
  std::string_view product_zh;
};

std::string skill_file_text(const PackSkill& skill, const SkillPackWording& wording, bool chinese);

// A copy of the schema with every string under a "description" key passed
// through `translate`.
nlohmann::json translate_schema_descriptions(const nlohmann::json& schema,
                                             const std::function<std::string(const std::string&)>& translate);

}  // namespace zib::meta_kit
