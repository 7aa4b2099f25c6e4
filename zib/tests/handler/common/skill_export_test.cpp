/*
 * Checks where an exported skill lands and whether its row reports a conflict. The path is built
 * as root, domain, name and then SKILL.md, and the conflict flag depends on a file already
 * standing at the given path.
 */
#include "zib/src/handler/common/skill_export.hpp"

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace {

TEST(SkillExport, FilePathUnderDomainAndName) {
  EXPECT_EQ(skill_file_path("./skills", "zib-transfer", "cp").string(),
            "./skills/zib-transfer/cp/SKILL.md");
}

TEST(SkillExport, RowsTellConflicts) {
  testkit::TempDir dir;
  testkit::write_file_text(dir / "taken.md", "x");
  const auto taken = skill_export_row({"s", "d", "jov-zib cp", dir / "taken.md"});
  EXPECT_EQ(taken["conflict"], true);
  EXPECT_EQ(taken["path"], (dir / "taken.md").string());
  EXPECT_EQ(skill_export_row({"s", "d", "c", dir / "free.md"})["conflict"], false);
}

}  // namespace
}  // namespace zib::jovzib::handler
