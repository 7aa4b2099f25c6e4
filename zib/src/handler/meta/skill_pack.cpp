#include "zib/src/handler/meta/skill_pack.hpp"

#include <map>

#include "meta_kit/skill_pack_index.hpp"
#include "handler_common/skill_pack_files.hpp"
#include "zib/src/handler/localize/localize.hpp"
#include "zib/src/registry/command_groups.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

// The Chinese text of a catalog phrase; the English text where the tables
// hold no row for it.
std::string chinese_of(const std::string& english) {
  if (is_untranslatable_text(english)) return english;
  auto found = zib_chinese_text(english);
  return found ? std::string(*found) : english;
}

json translated_schema(const json& schema) {
  if (schema.is_array()) {
    json out = json::array();
    for (const json& element : schema) out.push_back(translated_schema(element));
    return out;
  }
  if (!schema.is_object()) return schema;
  json out = json::object();
  for (const auto& [key, value] : schema.items()) {
    out[key] = key == "description" && value.is_string() ? json(chinese_of(value.get<std::string>()))
                                                         : translated_schema(value);
  }
  return out;
}

json skill_record(const SkillDefinition& skill, bool chinese) {
  json record = to_json(skill);
  if (!chinese) return record;
  record["description"] = chinese_of(skill.description);
  record["input_schema"] = translated_schema(skill.input_schema);
  for (const char* key : {"source", "exported_file_use", "default_mcp_call"}) {
    record["usage"][key] = chinese_of(record["usage"][key].get<std::string>());
  }
  return record;
}

std::string index_text(const std::vector<SkillExportItem>& items, bool chinese) {
  std::vector<meta_kit::SkillIndexEntry> entries;
  for (const SkillExportItem& item : items) {
    const SkillDefinition& skill = item.skill;
    entries.push_back({skill.domain, skill.name, skill.command,
                       chinese ? chinese_of(skill.description) : skill.description});
  }
  return meta_kit::skill_pack_index_text("jov-zib", entries, chinese);
}

std::string skill_text(const SkillDefinition& skill, bool chinese) {
  std::string examples;
  for (const std::string& example : skill.examples) {
    if (!examples.empty()) examples += "\n";
    examples += "- `" + example + "`";
  }
  const std::string inputs = (chinese ? translated_schema(skill.input_schema) : skill.input_schema).dump(2);
  const std::string description = chinese ? chinese_of(skill.description) : skill.description;
  const std::string pub = registry::public_zib_command(skill.command);
  const std::string& c = skill.command;
  if (chinese) {
    return "# " + skill.name + "\n\n当用户需要通过Horvanteel ZIB CLI 运行 `" + c + "` 时使用此 Skill。\n\n## 说明\n\n" +
           description + "\n\n## 命令\n\n`" + c + "`\n\n风险等级：`" + skill.risk_level +
           "`\n\n## 输入\n\n```json\n" + inputs + "\n```\n\n## 示例\n\n" + examples +
           "\n\n## 执行建议\n\n执行会写入或删除数据的命令前，优先运行 `" + pub + " --describe` 或 `" + pub +
           " --dry-run --output json`。破坏性命令必须包含必需的 `--force` 和精确匹配目标的 `--confirm`。\n";
  }
  return "# " + skill.name + "\n\nUse this skill when the user wants to run `" + c +
         "` with the Horvanteel ZIB CLI.\n\n## Description\n\n" + description + "\n\n## Command\n\n`" + c +
         "`\n\nRisk level: `" + skill.risk_level + "`\n\n## Inputs\n\n```json\n" + inputs +
         "\n```\n\n## Examples\n\n" + examples + "\n\n## Execution\n\nPrefer `" + pub + " --describe` or `" +
         pub + " --dry-run --output json` before executing a command that writes or deletes data. Destructive "
         "commands must include the required `--force` and exact `--confirm` target.\n";
}

json path_texts(const std::vector<std::filesystem::path>& paths) {
  json out = json::array();
  for (const auto& path : paths) out.push_back(path.string());
  return out;
}

}  // namespace

json list_zib_skills(bool chinese) {
  json skills = json::array();
  for (const SkillDefinition& skill : command_catalog()) skills.push_back(skill_record(skill, chinese));
  return {{"language", chinese ? "zh" : "en"}, {"skills", std::move(skills)}};
}

platform::Expected<std::vector<SkillExportItem>, CliError> select_zib_skills(
    const std::optional<std::string>& name, const std::string& dir) {
  std::vector<SkillExportItem> items;
  for (SkillDefinition& skill : command_catalog()) {
    if (name && *name != skill.name && *name != skill.command && !skill.command.ends_with(*name)) continue;
    std::filesystem::path path = meta_kit::skill_file_path(dir, skill.domain, skill.name);
    items.push_back({std::move(skill), std::move(path)});
  }
  if (items.empty()) return Unexpected(CliError::validation("no skill matches '" + name.value_or("") + "'"));
  return items;
}

std::vector<std::filesystem::path> skill_export_targets(const std::vector<SkillExportItem>& items,
                                                        const std::string& dir) {
  std::vector<std::filesystem::path> out{meta_kit::skill_pack_index_path(dir)};
  for (const SkillExportItem& item : items) out.push_back(item.path);
  return out;
}

json plan_zib_skill_export(const std::vector<SkillExportItem>& items, const std::string& dir, bool chinese) {
  const std::vector<std::filesystem::path> targets = skill_export_targets(items, dir);
  json entries = json::array();
  for (const SkillExportItem& item : items) {
    entries.push_back({{"skill", item.skill.name},
                       {"domain", item.skill.domain},
                       {"command", item.skill.command},
                       {"path", item.path.string()},
                       {"conflict", handler_common::has_path_entry(item.path)}});
  }
  return {{"dry_run", true},
          {"format", "markdown_skill"},
          {"language", chinese ? "zh" : "en"},
          {"dir", dir},
          {"selected", items.size()},
          {"root_file", targets.front().string()},
          {"paths", path_texts(targets)},
          {"skill_paths", path_texts({targets.begin() + 1, targets.end()})},
          {"skill_count", items.size()},
          {"entries", std::move(entries)},
          {"status", "planned_not_written"}};
}

platform::Expected<json, CliError> export_zib_skills(const std::vector<SkillExportItem>& items,
                                                     const std::string& dir, bool chinese) {
  const std::vector<std::filesystem::path> targets = skill_export_targets(items, dir);
  std::vector<handler_common::SkillPackFile> files;
  files.push_back({targets.front(), index_text(items, chinese)});
  for (const SkillExportItem& item : items) files.push_back({item.path, skill_text(item.skill, chinese)});
  auto written = handler_common::write_skill_pack_files(std::filesystem::path(dir), files);
  if (!written) return Unexpected(std::move(written.error()));
  return json{{"dry_run", false},
              {"format", "markdown_skill"},
              {"language", chinese ? "zh" : "en"},
              {"dir", dir},
              {"selected", written->size() - 1},
              {"root_file", written->front().string()},
              {"files", path_texts(*written)}};
}

}  // namespace zib::jovzib::handler
