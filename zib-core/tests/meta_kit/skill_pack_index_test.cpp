/*
 * Checks the index text of a skill pack and the paths of its files. The links in the index are
 * relative to the pack directory and follow the same domain/name layout that skill_file_path()
 * builds.
 */
#include "meta_kit/skill_pack_index.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zib::meta_kit {
namespace {

TEST(SkillPackIndex, SkillsAreGroupedByDomainInNameOrderAndKeepTheirOrderWithin) {
  // The two storage entries are split by a meta one, so the expected text needs real grouping, and
  // meta moves ahead of storage.
  const std::vector<SkillIndexEntry> entries = {
      {"storage", "cp", "jov-x cp", "Copy"},
      {"meta", "doctor", "jov-x doctor", "Check"},
      {"storage", "ls", "jov-x ls", "List"},
  };
  EXPECT_EQ(skill_pack_index_text("jov-x", entries, false),
            "# jov-x skills\n\nUse this skill pack when the user wants to operate `jov-x` commands. Select a "
            "domain below, then use the nested command skill.\n\n"
            "## meta\n\n- [doctor](./meta/doctor/SKILL.md): `jov-x doctor` - Check\n\n"
            "## storage\n\n- [cp](./storage/cp/SKILL.md): `jov-x cp` - Copy\n"
            "- [ls](./storage/ls/SKILL.md): `jov-x ls` - List\n\n");
  // Without entries just the heading and the introduction remain.
  const std::string chinese = skill_pack_index_text("zib", {}, true);
  EXPECT_EQ(chinese, "# zib Skills\n\n当用户需要操作 `zib` 命令时使用此 Skill 包。先按领域选择，再进入对应的命令 Skill。\n\n");
}

TEST(SkillPackIndex, PathsOfThePack) {
  EXPECT_EQ(skill_pack_index_path("/d"), std::filesystem::path("/d/SKILL.md"));
  EXPECT_EQ(skill_file_path("/d", "storage", "cp"), std::filesystem::path("/d/storage/cp/SKILL.md"));
}

}  // namespace
}  // namespace zib::meta_kit
