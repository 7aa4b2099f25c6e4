/*
 * Turns the registry's skill records into the JSON of a skill list or into the entries of an
 * exported pack. An export goes in two steps: select_kelmor_skill_exports filters the registry and
 * pairs each skill with its target path, then the selection is either planned or written. Both of
 * those convert it through pack_skills, so a plan and the pack written from the same arguments
 * describe the same skills. Selection works on the English records, and Chinese texts are put in
 * only during conversion, so filters behave alike in both languages.
 */
#include "kelmor/src/handler/meta/skill_pack.hpp"

#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/example_prefix.hpp"
#include "kelmor/src/handler/model/zh_translations.hpp"
#include "meta_kit/skill_pack_export.hpp"
#include "meta_kit/skill_pack_index.hpp"

namespace zib::kelmor::handler {
namespace {

using agent::CliError;
using platform::Unexpected;

// A copy with every string under a "description" key in Chinese.
nlohmann::json localize_kelmor_input_schema(const nlohmann::json& schema);

// The Chinese text of an English registry text; the text itself when the
// table has none.
std::string kelmor_skill_description_zh(std::string_view english);

constexpr meta_kit::SkillPackWording kKelmorPackWording{"jov-kelmor", "Horvanteel Kelmor CLI",
                                                        "Horvanteel Kelmor CLI"};

// Builds new entries and leaves the exports untouched, so one selection can be converted more than
// once. Only the description and the schema's descriptions change with the language; names,
// commands and examples stay as they are. The stored target path is not passed on, so plan and
// write need the same `dir` that the selection was made with.
std::vector<meta_kit::PackSkill> pack_skills(const std::vector<KelmorSkillExport>& exports, bool chinese,
                                             std::string_view prefix) {
  std::vector<meta_kit::PackSkill> skills;
  for (const KelmorSkillExport& entry : exports) {
    const KelmorSkill& skill = entry.skill;
    // The values are matched to the fields of PackSkill by position. Several neighbours are
    // strings, so swapping two of them would still compile.
    skills.push_back({skill.domain, skill.name, skill.command,
                      chinese ? kelmor_skill_description_zh(skill.description) : skill.description,
                      skill.risk_level, chinese ? localize_kelmor_input_schema(skill.input_schema) : skill.input_schema,
                      skill.examples, public_kelmor_command(skill.command, prefix)});
  }
  return skills;
}

std::string kelmor_skill_description_zh(std::string_view english) {
  return std::string(kelmor_zh_translation(english).value_or(english));
}

nlohmann::json localize_kelmor_input_schema(const nlohmann::json& schema) {
  return meta_kit::translate_schema_descriptions(
      schema, [](const std::string& english) { return kelmor_skill_description_zh(english); });
}

// The registry, with Chinese texts when `chinese` is set.
std::vector<KelmorSkill> list_kelmor_skills(bool chinese, std::string_view prefix) {
  std::vector<KelmorSkill> skills = kelmor_skill_registry(prefix);
  if (!chinese) return skills;
  // The registry returns a fresh vector, so these edits stay in this copy. Identifiers, command
  // texts and examples are left in English.
  for (KelmorSkill& skill : skills) {
    skill.description = kelmor_skill_description_zh(skill.description);
    skill.input_schema = localize_kelmor_input_schema(skill.input_schema);
    skill.usage.source = kelmor_skill_description_zh(skill.usage.source);
    skill.usage.exported_file_use = kelmor_skill_description_zh(skill.usage.exported_file_use);
    skill.usage.default_mcp_call = kelmor_skill_description_zh(skill.usage.default_mcp_call);
  }
  return skills;
}

}  // namespace

nlohmann::json kelmor_skill_list_data(bool chinese, std::string_view prefix) {
  nlohmann::json skills = nlohmann::json::array();
  for (const KelmorSkill& skill : list_kelmor_skills(chinese, prefix)) {
    skills.push_back(serialize_kelmor_skill(skill));
  }
  return meta_kit::skill_list_data(std::move(skills), chinese);
}

namespace {

// The filter must equal a whole form; case counts and parts of a name do not match. With a skill
// named "jov_kelmor_cp", that text selects the one skill, while "kelmor-transfer" selects each
// skill of that domain. The prefixed comparisons let a user leave out the leading command prefix.
// No filter selects everything.
bool kelmor_skill_filter_matches(const KelmorSkill& skill, const std::optional<std::string>& filter) {
  if (!filter) return true;
  const std::string& f = *filter;
  const std::string prefixed = std::string(kKelmorCommandPrefix) + f;
  return f == skill.name || f == skill.domain || f == skill.command || prefixed == skill.command ||
         f == skill.catalog_command || prefixed == skill.catalog_command ||
         f == kelmor_tool_name_form(skill.catalog_command);
}

}  // namespace

platform::Expected<std::vector<KelmorSkillExport>, CliError> select_kelmor_skill_exports(
    const std::optional<std::string>& filter, const std::string& dir, std::string_view prefix) {
  std::vector<KelmorSkillExport> exports;
  // The loop owns the temporary registry, so its skills can be moved out instead of copied.
  for (KelmorSkill& skill : kelmor_skill_registry(prefix)) {
    if (!kelmor_skill_filter_matches(skill, filter)) continue;
    // The path is computed first because it reads the domain and name, which the move on the next
    // line takes away.
    std::filesystem::path path = meta_kit::skill_file_path(dir, skill.domain, skill.name);
    exports.push_back({std::move(skill), std::move(path)});
  }
  // An empty selection is an error, so plan and write get at least one skill from here.
  if (exports.empty()) {
    return Unexpected(CliError::validation("no jov-kelmor skill matches '" + filter.value_or("") + "'"));
  }
  return exports;
}

// Conflict marking is switched off for this plan; a target that already exists is reported by the
// write instead.
nlohmann::json plan_kelmor_skill_export(const std::vector<KelmorSkillExport>& exports, const std::string& dir,
                                        bool chinese, std::string_view prefix) {
  return meta_kit::plan_skill_pack(pack_skills(exports, chinese, prefix), dir, chinese, /*mark_conflicts=*/false);
}

platform::Expected<nlohmann::json, CliError> write_kelmor_skill_pack(const std::vector<KelmorSkillExport>& exports,
                                                                     const std::string& dir, bool chinese,
                                                                     std::string_view prefix) {
  return meta_kit::write_skill_pack(pack_skills(exports, chinese, prefix), dir, kKelmorPackWording, chinese);
}

}  // namespace zib::kelmor::handler
