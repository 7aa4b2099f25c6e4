/*
 * Checks two unrelated sets of small rules: the quoting and wording of shell completion lines, and
 * the conflict flag on skill export rows. The second needs real files in a temporary folder, since
 * a conflict means the target path already exists.
 */
#include "zib/src/handler/common/element_rules.hpp"

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::jovzib::handler {
namespace {

TEST(ElementRules, CompletionWords) {
  EXPECT_EQ(fish_completion_lines("cp"),
            (std::array<std::string, 3>{
                "complete -c jov-zib -f -a cp", "complete -c jov-zib-cli -f -a cp",
                "complete -c jov-storage-uni-cli -n '__fish_seen_subcommand_from jov-zib' -f -a cp"}));
  EXPECT_EQ(powershell_word("it's"), "'it''s'");
  EXPECT_EQ(powershell_word(""), "''");
}

TEST(ElementRules, SkillExportRowsTellConflicts) {
  testkit::TempDir dir;
  testkit::write_file_text(dir / "taken.md", "x");
  const auto taken = skill_export_row({"s", "d", "jov-zib cp", dir / "taken.md"});
  EXPECT_EQ(taken["conflict"], true);
  EXPECT_EQ(taken["path"], (dir / "taken.md").string());
  // Nothing was written at this path, so the row reports no conflict.
  EXPECT_EQ(skill_export_row({"s", "d", "c", dir / "free.md"})["conflict"], false);
}

}  // namespace
}  // namespace zib::jovzib::handler
