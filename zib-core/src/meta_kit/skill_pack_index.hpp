#pragma once

// The layout of a skill pack, shared by the command sets: the root index
// DIR/SKILL.md that groups the skills by domain, and one DIR/DOMAIN/NAME/SKILL.md
// per skill. Each set passes its own word and its skills' texts.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace zib::meta_kit {

// One skill as the index lists it; the description in the pack's language.
struct SkillIndexEntry {
  std::string domain;
  std::string name;
  std::string command;
  std::string description;
};

// DIR/SKILL.md.
std::filesystem::path skill_pack_index_path(const std::filesystem::path& dir);

// DIR/DOMAIN/NAME/SKILL.md.
std::filesystem::path skill_file_path(const std::filesystem::path& dir, std::string_view domain,
                                      std::string_view name);

// The index of `set_word`'s pack: a heading per domain (in name order), under
// it a link per skill (in the given order) with its command and description.
std::string skill_pack_index_text(std::string_view set_word, std::span<const SkillIndexEntry> entries,
                                  bool chinese);

}  // namespace zib::meta_kit
