/*
 * Derives where a skill pack's files go and writes the Markdown text of its root index. Nothing
 * here touches the disk: callers get paths and a string. The index links spell out the same
 * DOMAIN/NAME/SKILL.md layout that skill_file_path builds, so the two must change together.
 */
#include "meta_kit/skill_pack_index.hpp"

#include <map>
#include <vector>

namespace zib::meta_kit {

std::filesystem::path skill_pack_index_path(const std::filesystem::path& dir) { return dir / "SKILL.md"; }

std::filesystem::path skill_file_path(const std::filesystem::path& dir, std::string_view domain,
                                      std::string_view name) {
  return dir / domain / name / "SKILL.md";
}

std::string skill_pack_index_text(std::string_view set_word, std::span<const SkillIndexEntry> entries,
                                  bool chinese) {
  const std::string word(set_word);
  std::string out = chinese ? "# " + word + " Skills\n\n当用户需要操作 `" + word +
                                  "` 命令时使用此 Skill 包。先按领域选择，再进入对应的命令 Skill。\n\n"
                            : "# " + word + " skills\n\nUse this skill pack when the user wants to operate `" +
                                  word + "` commands. Select a domain below, then use the nested command skill.\n\n";
  // The map sorts domains by byte order, while each vector keeps the order of `entries`. The
  // pointers refer into the caller's span and are dropped on return.
  std::map<std::string, std::vector<const SkillIndexEntry*>> by_domain;
  for (const SkillIndexEntry& entry : entries) by_domain[entry.domain].push_back(&entry);
  for (const auto& [domain, members] : by_domain) {
    out += "## " + domain + "\n\n";
    for (const SkillIndexEntry* entry : members) {
      // Links are relative to the index itself: domain "auth" and name "login" give
      // (./auth/login/SKILL.md).
      out += "- [" + entry->name + "](./" + domain + "/" + entry->name + "/SKILL.md): `" + entry->command +
             "` - " + entry->description + "\n";
    }
    out += "\n";
  }
  return out;
}

}  // namespace zib::meta_kit
