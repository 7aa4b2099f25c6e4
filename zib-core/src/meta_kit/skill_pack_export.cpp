#include "meta_kit/skill_pack_export.hpp"

#include <filesystem>

#include "handler_common/skill_pack_files.hpp"
#include "meta_kit/skill_pack_index.hpp"

namespace zib::meta_kit {
namespace {

using nlohmann::json;

std::string_view language_code(bool chinese) { return chinese ? "zh" : "en"; }

json path_texts(std::vector<std::filesystem::path>::const_iterator first,
                std::vector<std::filesystem::path>::const_iterator last) {
  json out = json::array();
  for (; first != last; ++first) out.push_back(first->string());
  return out;
}

json path_texts(const std::vector<std::filesystem::path>& paths) { return path_texts(paths.begin(), paths.end()); }

std::string index_text(const std::vector<PackSkill>& skills, std::string_view set_word, bool chinese) {
  std::vector<SkillIndexEntry> entries;
  for (const PackSkill& skill : skills) entries.push_back({skill.domain, skill.name, skill.command, skill.description});
  return skill_pack_index_text(set_word, entries, chinese);
}

}  // namespace

json skill_list_data(json skills, bool chinese) {
  return {{"language", language_code(chinese)}, {"skills", std::move(skills)}};
}

namespace {

// DIR/SKILL.md, then each skill's DIR/DOMAIN/NAME/SKILL.md.
std::vector<std::filesystem::path> skill_pack_paths(const std::vector<PackSkill>& skills, const std::string& dir) {
  std::vector<std::filesystem::path> paths{skill_pack_index_path(dir)};
  for (const PackSkill& skill : skills) paths.push_back(skill_file_path(dir, skill.domain, skill.name));
  return paths;
}

}  // namespace

json plan_skill_pack(const std::vector<PackSkill>& skills, const std::string& dir, bool chinese,
                     bool mark_conflicts) {
  const std::vector<std::filesystem::path> paths = skill_pack_paths(skills, dir);
  json entries = json::array();
  for (std::size_t i = 0; i < skills.size(); ++i) {
    const std::filesystem::path& path = paths[i + 1];
    json entry = {{"command", skills[i].command},
                  {"domain", skills[i].domain},
                  {"path", path.string()},
                  {"skill", skills[i].name}};
    if (mark_conflicts) entry["conflict"] = handler_common::has_path_entry(path);
    entries.push_back(std::move(entry));
  }
  return {{"dir", dir},
          {"dry_run", true},
          {"entries", std::move(entries)},
          {"format", "markdown_skill"},
          {"language", language_code(chinese)},
          {"paths", path_texts(paths)},
          {"root_file", paths.front().string()},
          {"selected", skills.size()},
          {"skill_count", skills.size()},
          {"skill_paths", path_texts(paths.begin() + 1, paths.end())},
          {"status", "planned_not_written"}};
}

platform::Expected<json, agent::CliError> write_skill_pack(const std::vector<PackSkill>& skills,
                                                           const std::string& dir,
                                                           const SkillPackWording& wording, bool chinese) {
  const std::vector<std::filesystem::path> paths = skill_pack_paths(skills, dir);
  std::vector<handler_common::SkillPackFile> files{{paths.front(), index_text(skills, wording.set_word, chinese)}};
  for (std::size_t i = 0; i < skills.size(); ++i) {
    files.push_back({paths[i + 1], skill_file_text(skills[i], wording, chinese)});
  }
  auto written = handler_common::write_skill_pack_files(std::filesystem::path(dir), files);
  if (!written) return platform::Unexpected(std::move(written.error()));
  return json{{"dir", dir},
              {"dry_run", false},
              {"files", path_texts(*written)},
              {"format", "markdown_skill"},
              {"language", language_code(chinese)},
              {"root_file", written->front().string()},
              {"selected", written->size() - 1}};
}

}  // namespace zib::meta_kit
