#include "kelmor/src/handler/meta/skill_pack.hpp"

#include <algorithm>
#include <map>
#include <system_error>

#include "meta_kit/skill_pack_index.hpp"
#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/example_prefix.hpp"
#include "kelmor/src/handler/meta/path_probe.hpp"
#include "kelmor/src/handler/model/zh_translations.hpp"
#include "handler_common/skill_pack_files.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;


std::string path_text(const std::filesystem::path& path) { return path.string(); }

nlohmann::json path_texts(const std::vector<std::filesystem::path>& paths) {
  nlohmann::json out = nlohmann::json::array();
  for (const auto& path : paths) out.push_back(path_text(path));
  return out;
}

std::string examples_text(const KelmorSkill& skill, bool chinese) {
  if (skill.examples.empty()) {
    return chinese ? "- 先运行 `--describe` 检查命令契约，再决定是否执行。"
                   : "- Run with `--describe` first to inspect the command contract.";
  }
  std::string out;
  for (const std::string& example : skill.examples) {
    if (!out.empty()) out += "\n";
    out += "- `" + example + "`";
  }
  return out;
}

}  // namespace

std::string kelmor_skill_description_zh(std::string_view english) {
  return std::string(kelmor_zh_translation(english).value_or(english));
}

nlohmann::json localize_kelmor_input_schema(const nlohmann::json& schema) {
  if (schema.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const nlohmann::json& element : schema) out.push_back(localize_kelmor_input_schema(element));
    return out;
  }
  if (!schema.is_object()) return schema;
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : schema.items()) {
    out[key] = key == "description" && value.is_string()
                   ? nlohmann::json(kelmor_skill_description_zh(value.get<std::string>()))
                   : localize_kelmor_input_schema(value);
  }
  return out;
}

std::vector<KelmorSkill> list_kelmor_skills(bool chinese) {
  std::vector<KelmorSkill> skills = kelmor_skill_registry();
  if (!chinese) return skills;
  for (KelmorSkill& skill : skills) {
    skill.description = kelmor_skill_description_zh(skill.description);
    skill.input_schema = localize_kelmor_input_schema(skill.input_schema);
    skill.usage.source = kelmor_skill_description_zh(skill.usage.source);
    skill.usage.exported_file_use = kelmor_skill_description_zh(skill.usage.exported_file_use);
    skill.usage.default_mcp_call = kelmor_skill_description_zh(skill.usage.default_mcp_call);
  }
  return skills;
}

nlohmann::json kelmor_skill_list_data(bool chinese) {
  nlohmann::json skills = nlohmann::json::array();
  for (const KelmorSkill& skill : list_kelmor_skills(chinese)) skills.push_back(serialize_kelmor_skill(skill));
  return {{"language", chinese ? "zh" : "en"}, {"skills", std::move(skills)}};
}

bool kelmor_skill_filter_matches(const KelmorSkill& skill, const std::optional<std::string>& filter) {
  if (!filter) return true;
  const std::string& f = *filter;
  const std::string prefixed = std::string(kKelmorCommandPrefix) + f;
  return f == skill.name || f == skill.domain || f == skill.command || prefixed == skill.command ||
         f == skill.catalog_command || prefixed == skill.catalog_command ||
         f == kelmor_tool_name_form(skill.catalog_command);
}

platform::Expected<std::vector<KelmorSkillExport>, CliError> select_kelmor_skill_exports(
    const std::optional<std::string>& filter, const std::string& dir) {
  std::vector<KelmorSkillExport> exports;
  for (KelmorSkill& skill : kelmor_skill_registry()) {
    if (!kelmor_skill_filter_matches(skill, filter)) continue;
    std::filesystem::path path = meta_kit::skill_file_path(dir, skill.domain, skill.name);
    exports.push_back({std::move(skill), std::move(path)});
  }
  if (exports.empty()) {
    return Unexpected(CliError::validation("no jov-kelmor skill matches '" + filter.value_or("") + "'"));
  }
  return exports;
}

std::vector<std::filesystem::path> kelmor_skill_export_paths(
    const std::vector<KelmorSkillExport>& exports, const std::string& dir) {
  std::vector<std::filesystem::path> paths{meta_kit::skill_pack_index_path(dir)};
  for (const KelmorSkillExport& entry : exports) paths.push_back(entry.path);
  return paths;
}

nlohmann::json plan_kelmor_skill_export(const std::vector<KelmorSkillExport>& exports,
                                        const std::string& dir, bool chinese) {
  nlohmann::json entries = nlohmann::json::array();
  std::vector<std::filesystem::path> skill_paths;
  for (const KelmorSkillExport& entry : exports) {
    entries.push_back({{"command", entry.skill.command},
                       {"domain", entry.skill.domain},
                       {"path", path_text(entry.path)},
                       {"skill", entry.skill.name}});
    skill_paths.push_back(entry.path);
  }
  return {{"dir", dir},
          {"dry_run", true},
          {"entries", std::move(entries)},
          {"format", "markdown_skill"},
          {"language", chinese ? "zh" : "en"},
          {"paths", path_texts(kelmor_skill_export_paths(exports, dir))},
          {"root_file", path_text(std::filesystem::path(dir) / "SKILL.md")},
          {"selected", exports.size()},
          {"skill_count", exports.size()},
          {"skill_paths", path_texts(skill_paths)},
          {"status", "planned_not_written"}};
}

std::string kelmor_skill_index_text(const std::vector<KelmorSkill>& skills, bool chinese) {
  std::vector<meta_kit::SkillIndexEntry> entries;
  for (const KelmorSkill& skill : skills) {
    entries.push_back({skill.domain, skill.name, skill.command,
                       chinese ? kelmor_skill_description_zh(skill.description) : skill.description});
  }
  return meta_kit::skill_pack_index_text("jov-kelmor", entries, chinese);
}

std::string kelmor_skill_file_text(const KelmorSkill& skill, bool chinese) {
  const std::string description =
      chinese ? kelmor_skill_description_zh(skill.description) : skill.description;
  const nlohmann::json schema =
      chinese ? localize_kelmor_input_schema(skill.input_schema) : skill.input_schema;
  const std::string public_command = public_kelmor_command(skill.command);
  std::string text =
      chinese ? "# {name}\n\n当用户需要通过Horvanteel Kelmor CLI 运行 `{command}` 时使用此 Skill。\n\n"
                "## 说明\n\n{description}\n\n## 命令\n\n`{command}`\n\n风险等级：`{risk_level}`\n\n"
                "## 输入\n\n```json\n{input schema}\n```\n\n## 示例\n\n{examples}\n\n## 执行建议\n\n"
                "执行会写入或删除数据的命令前，优先运行 `{public command} --describe` 或 "
                "`{public command} --dry-run --output json`。破坏性命令必须包含必需的 `--force` "
                "和精确匹配目标的 `--confirm`。\n"
              : "# {name}\n\nUse this skill when the user wants to run `{command}` with the "
                "Horvanteel Kelmor CLI.\n\n## Description\n\n{description}\n\n## Command\n\n"
                "`{command}`\n\nRisk level: `{risk_level}`\n\n## Inputs\n\n```json\n{input "
                "schema}\n```\n\n## Examples\n\n{examples}\n\n## Execution\n\nPrefer `{public "
                "command} --describe` or `{public command} --dry-run --output json` before "
                "executing a command that writes or deletes data. Destructive commands must "
                "include the required `--force` and exact `--confirm` target.\n";
  // Fill the fixed placeholders first; filled values are never scanned again.
  std::string out;
  std::size_t pos = 0;
  const std::pair<std::string_view, std::string> fills[] = {
      {"{name}", skill.name},
      {"{command}", skill.command},
      {"{description}", description},
      {"{risk_level}", skill.risk_level},
      {"{input schema}", schema.dump(2)},
      {"{examples}", examples_text(skill, chinese)},
      {"{public command}", public_command},
  };
  while (pos < text.size()) {
    bool filled = false;
    for (const auto& [placeholder, value] : fills) {
      if (text.compare(pos, placeholder.size(), placeholder) == 0) {
        out += value;
        pos += placeholder.size();
        filled = true;
        break;
      }
    }
    if (!filled) out += text[pos++];
  }
  return out;
}

platform::Expected<nlohmann::json, CliError> write_kelmor_skill_pack(
    const std::vector<KelmorSkillExport>& exports, const std::string& dir, bool chinese) {
  const std::vector<std::filesystem::path> targets = kelmor_skill_export_paths(exports, dir);
  std::vector<KelmorSkill> skills;
  for (const KelmorSkillExport& entry : exports) skills.push_back(entry.skill);
  std::vector<handler_common::SkillPackFile> pack;
  pack.push_back({targets.front(), kelmor_skill_index_text(skills, chinese)});
  for (const KelmorSkillExport& entry : exports) {
    pack.push_back({entry.path, kelmor_skill_file_text(entry.skill, chinese)});
  }
  auto done = handler_common::write_skill_pack_files(std::filesystem::path(dir), pack);
  if (!done) return Unexpected(std::move(done.error()));
  const std::vector<std::filesystem::path>& written = *done;
  nlohmann::json files = path_texts(written);
  return nlohmann::json{{"dir", dir},
                        {"dry_run", false},
                        {"files", files},
                        {"format", "markdown_skill"},
                        {"language", chinese ? "zh" : "en"},
                        {"root_file", path_text(written.front())},
                        {"selected", written.size() - 1}};
}

}  // namespace zib::kelmor::handler
