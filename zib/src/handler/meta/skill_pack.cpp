/*
 * Turns the command catalog into JSON records for a listing, or into a pack of skill files, in
 * English or Chinese. A listing walks the catalog directly. An export starts with
 * select_zib_skills, whose items go to the plan or to the write; both build their input through
 * pack_skills, so the same arguments give the same skills to either. Translated text goes into
 * fresh records, so the selected items keep their English.
 */
#include "zib/src/handler/meta/skill_pack.hpp"

#include "meta_kit/skill_pack_export.hpp"
#include "meta_kit/skill_pack_index.hpp"
#include "zib/src/handler/localize/localize.hpp"
#include "zib/src/registry/command_groups.hpp"
#include "zib/src/handler/run_setup/command_label.hpp"

namespace zib::jovzib::handler {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr meta_kit::SkillPackWording kZibPackWording{kObjectStorageSetWord, "Horvanteel ZIB CLI", "Horvanteel ZIB CLI"};

// The Chinese text of a catalog phrase; the English text where the tables
// hold no row for it.
std::string chinese_of(const std::string& english) {
  // Checked before the lookup, so such text is returned as it stands even if the tables hold a row
  // for it.
  if (is_untranslatable_text(english)) return english;
  auto found = zib_chinese_text(english);
  return found ? std::string(*found) : english;
}

json translated_schema(const json& schema) { return meta_kit::translate_schema_descriptions(schema, chinese_of); }

json skill_record(const SkillDefinition& skill, bool chinese, std::string_view example_prefix) {
  json record = to_json(skill, example_prefix);
  if (!chinese) return record;
  record["description"] = chinese_of(skill.description);
  // Rebuilt from the skill's own schema, replacing the one to_json put in the record.
  record["input_schema"] = translated_schema(skill.input_schema);
  for (const char* key : {"source", "exported_file_use", "default_mcp_call"}) {
    // to_json must supply all three usage entries as strings: a missing key would become null
    // here, and get<std::string> throws on null.
    record["usage"][key] = chinese_of(record["usage"][key].get<std::string>());
  }
  return record;
}

// The item's path is not carried over, so the plan and the export take the directory again; pass
// the one given to select_zib_skills.
std::vector<meta_kit::PackSkill> pack_skills(const std::vector<SkillExportItem>& items, bool chinese,
                                             std::string_view example_prefix) {
  std::vector<meta_kit::PackSkill> skills;
  for (const SkillExportItem& item : items) {
    const SkillDefinition& skill = item.skill;
    skills.push_back({skill.domain, skill.name, skill.command,
                      chinese ? chinese_of(skill.description) : skill.description,
                      std::string(agent::risk_level_name(skill.risk_level)),
                      chinese ? translated_schema(skill.input_schema) : skill.input_schema, skill.examples,
                      registry::public_zib_command(skill.command, example_prefix)});
  }
  return skills;
}

}  // namespace

json list_zib_skills(bool chinese, std::string_view example_prefix) {
  json skills = json::array();
  for (const SkillDefinition& skill : command_catalog(example_prefix)) {
    skills.push_back(skill_record(skill, chinese, example_prefix));
  }
  return meta_kit::skill_list_data(std::move(skills), chinese);
}

platform::Expected<std::vector<SkillExportItem>, CliError> select_zib_skills(
    const std::optional<std::string>& name, const std::string& dir, std::string_view example_prefix) {
  std::vector<SkillExportItem> items;
  for (SkillDefinition& skill : command_catalog(example_prefix)) {
    // A name may be the skill's name, its whole command or the end of its command, so one name can
    // select several skills: "list" takes each command that ends in "list". Without a name the
    // whole catalog is kept.
    if (name && *name != skill.name && *name != skill.command && !skill.command.ends_with(*name)) continue;
    // The path is computed first because the next line moves the skill away.
    std::filesystem::path path = meta_kit::skill_file_path(dir, skill.domain, skill.name);
    items.push_back({std::move(skill), std::move(path)});
  }
  if (items.empty()) return Unexpected(CliError::validation("no skill matches '" + name.value_or("") + "'"));
  return items;
}

json plan_zib_skill_export(const std::vector<SkillExportItem>& items, const std::string& dir, bool chinese,
                           std::string_view example_prefix) {
  return meta_kit::plan_skill_pack(pack_skills(items, chinese, example_prefix), dir, chinese,
                                   /*mark_conflicts=*/true);
}

platform::Expected<json, CliError> export_zib_skills(const std::vector<SkillExportItem>& items,
                                                     const std::string& dir, bool chinese,
                                                     std::string_view example_prefix) {
  return meta_kit::write_skill_pack(pack_skills(items, chinese, example_prefix), dir, kZibPackWording, chinese);
}

}  // namespace zib::jovzib::handler
