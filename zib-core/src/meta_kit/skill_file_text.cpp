#include "meta_kit/skill_file_text.hpp"

namespace zib::meta_kit {
namespace {

std::string examples_text(const std::vector<std::string>& examples, bool chinese) {
  if (examples.empty()) {
    return chinese ? "- 先运行 `--describe` 检查命令契约，再决定是否执行。"
                   : "- Run with `--describe` first to inspect the command contract.";
  }
  std::string out;
  for (const std::string& example : examples) {
    if (!out.empty()) out += "\n";
    out += "- `" + example + "`";
  }
  return out;
}

std::string chinese_file_text(const PackSkill& skill, std::string_view product, const std::string& inputs) {
  const std::string& c = skill.command;
  const std::string& pub = skill.public_command;
  return "# " + skill.name + "\n\n当用户需要通过" + std::string(product) + " 运行 `" + c +
         "` 时使用此 Skill。\n\n## 说明\n\n" + skill.description + "\n\n## 命令\n\n`" + c + "`\n\n风险等级：`" +
         skill.risk_level + "`\n\n## 输入\n\n```json\n" + inputs + "\n```\n\n## 示例\n\n" +
         examples_text(skill.examples, true) + "\n\n## 执行建议\n\n执行会写入或删除数据的命令前，优先运行 `" + pub +
         " --describe` 或 `" + pub +
         " --dry-run --output json`。破坏性命令必须包含必需的 `--force` 和精确匹配目标的 `--confirm`。\n";
}

std::string english_file_text(const PackSkill& skill, std::string_view product, const std::string& inputs) {
  const std::string& c = skill.command;
  const std::string& pub = skill.public_command;
  return "# " + skill.name + "\n\nUse this skill when the user wants to run `" + c + "` with the " +
         std::string(product) + ".\n\n## Description\n\n" + skill.description + "\n\n## Command\n\n`" + c +
         "`\n\nRisk level: `" + skill.risk_level + "`\n\n## Inputs\n\n```json\n" + inputs +
         "\n```\n\n## Examples\n\n" + examples_text(skill.examples, false) + "\n\n## Execution\n\nPrefer `" +
         pub + " --describe` or `" + pub +
         " --dry-run --output json` before executing a command that writes or deletes data. Destructive "
         "commands must include the required `--force` and exact `--confirm` target.\n";
}

}  // namespace

std::string skill_file_text(const PackSkill& skill, const SkillPackWording& wording, bool chinese) {
  const std::string inputs = skill.input_schema.dump(2);
  return chinese ? chinese_file_text(skill, wording.product_zh, inputs)
                 : english_file_text(skill, wording.product, inputs);
}

nlohmann::json translate_schema_descriptions(const nlohmann::json& schema,
                                             const std::function<std::string(const std::string&)>& translate) {
  if (schema.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const nlohmann::json& element : schema) out.push_back(translate_schema_descriptions(element, translate));
    return out;
  }
  if (!schema.is_object()) return schema;
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : schema.items()) {
    out[key] = key == "description" && value.is_string() ? nlohmann::json(translate(value.get<std::string>()))
                                                         : translate_schema_descriptions(value, translate);
  }
  return out;
}

}  // namespace zib::meta_kit
