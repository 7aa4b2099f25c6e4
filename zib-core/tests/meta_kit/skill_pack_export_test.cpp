/*
 * Checks the wording, the plan and the writing of a skill pack, which is an index SKILL.md at the
 * root plus one `<domain>/<name>/SKILL.md` per skill. The text tests compare rendered strings in
 * English and Chinese, chosen by a bool. The export tests work in a temporary directory: planning
 * must report paths and conflicts without writing, and writing must fail with an error once a
 * target exists. Both kinds draw their input from skill() and, where text is rendered, kWording.
 */
#include "meta_kit/skill_pack_export.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::meta_kit {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The last text is the second with a leading space, the space that stands before the product name
// in the Chinese sentence expected below.
constexpr SkillPackWording kWording{"jov-x", "Test X CLI", " Test X CLI"};

// The command stays `jov-x cp` whatever name is passed, so skill("a", "ls") describes `jov-x cp`
// too. The advised command starts with `x-cli` instead, so a text that mixed up the two would fail
// the comparison.
PackSkill skill(std::string domain, std::string name, std::vector<std::string> examples = {"jov-x cp a b"}) {
  return {std::move(domain), std::move(name), "jov-x cp", "Copy", "high",
          json{{"type", "object"}}, std::move(examples), "x-cli cp"};
}

TEST(SkillFileText, EachLanguageNamesTheProductAndTheAdvisedCommand) {
  EXPECT_EQ(skill_file_text(skill("t", "cp"), kWording, false),
            "# cp\n\nUse this skill when the user wants to run `jov-x cp` with the Test X CLI.\n\n"
            "## Description\n\nCopy\n\n## Command\n\n`jov-x cp`\n\nRisk level: `high`\n\n"
            "## Inputs\n\n```json\n{\n  \"type\": \"object\"\n}\n```\n\n## Examples\n\n- `jov-x cp a b`\n\n"
            "## Execution\n\nPrefer `x-cli cp --describe` or `x-cli cp --dry-run --output json` before "
            "executing a command that writes or deletes data. Destructive commands must include the "
            "required `--force` and exact `--confirm` target.\n");
  // The empty list replaces the default example, which brings out the fallback line about
  // `--describe`.
  const std::string chinese = skill_file_text(skill("t", "cp", {}), kWording, true);
  EXPECT_TRUE(chinese.starts_with("# cp\n\n当用户需要通过 Test X CLI 运行 `jov-x cp` 时使用此 Skill。\n\n## 说明\n\n"));
  EXPECT_NE(chinese.find("## 示例\n\n- 先运行 `--describe` 检查命令契约，再决定是否执行。\n\n"), std::string::npos);
  EXPECT_TRUE(chinese.ends_with("优先运行 `x-cli cp --describe` 或 `x-cli cp --dry-run --output json`。"
                                "破坏性命令必须包含必需的 `--force` 和精确匹配目标的 `--confirm`。\n"));
  EXPECT_NE(skill_file_text(skill("t", "cp", {}), kWording, false)
                .find("## Examples\n\n- Run with `--describe` first to inspect the command contract.\n\n"),
            std::string::npos);
}

// The callback wraps what it is given in angle brackets, so the result shows which strings passed
// through it: "top" becomes "<top>", while the values of `type` and `title` stay as they were. The
// nested object and the array element prove that the walk enters both.
TEST(SkillFileText, OnlyDescriptionStringsAreTranslated) {
  const json schema = {{"description", "top"},
                       {"properties", {{"a", {{"description", "inner"}, {"type", "string"}}}}},
                       {"items", json::array({{{"description", "item"}}})},
                       {"title", "kept"}};
  const json out = translate_schema_descriptions(schema, [](const std::string& s) { return "<" + s + ">"; });
  EXPECT_EQ(out, json({{"description", "<top>"},
                       {"properties", {{"a", {{"description", "<inner>"}, {"type", "string"}}}}},
                       {"items", json::array({{{"description", "<item>"}}})},
                       {"title", "kept"}}));
}

TEST(SkillPackExport, PlanListsEveryTargetAndMarksTakenOnesWhenAsked) {
  testkit::TempDir temp;
  const std::string dir = (temp.path() / "pack").string();
  fs::create_directories(temp.path() / "pack" / "t" / "cp");
  testkit::write_file_text(temp.path() / "pack" / "t" / "cp" / "SKILL.md", "old");
  const std::vector<PackSkill> skills = {skill("t", "cp"), skill("a", "ls")};
  const json plan = plan_skill_pack(skills, dir, true, true);
  EXPECT_EQ(plan["language"], "zh");
  EXPECT_EQ(plan["status"], "planned_not_written");
  EXPECT_EQ(plan["root_file"], dir + "/SKILL.md");
  // The index comes first, then the skills in the order given: `t` stays before `a`, so nothing is
  // sorted here.
  EXPECT_EQ(plan["paths"], json({dir + "/SKILL.md", dir + "/t/cp/SKILL.md", dir + "/a/ls/SKILL.md"}));
  EXPECT_EQ(plan["skill_paths"], json({dir + "/t/cp/SKILL.md", dir + "/a/ls/SKILL.md"}));
  // The index is not counted: three paths, but two skills.
  EXPECT_EQ(plan["selected"], 2);
  EXPECT_EQ(plan["skill_count"], 2);
  EXPECT_EQ(plan["entries"][0]["conflict"], true);
  EXPECT_EQ(plan["entries"][1]["conflict"], false);
  EXPECT_EQ(plan["entries"][1]["skill"], "ls");
  // The old file is still in place; the key is missing because the last argument did not ask for
  // the check.
  EXPECT_FALSE(plan_skill_pack(skills, dir, false, false)["entries"][0].contains("conflict"));
  EXPECT_FALSE(fs::exists(temp.path() / "pack" / "SKILL.md"));
}

TEST(SkillPackExport, WritesTheIndexAndEachSkillAndNeverReplacesAFile) {
  testkit::TempDir temp;
  const std::string dir = (temp.path() / "pack").string();
  const std::vector<PackSkill> skills = {skill("t", "cp"), skill("a", "ls")};
  auto written = write_skill_pack(skills, dir, kWording, false);
  ASSERT_TRUE(written) << agent::fmt_cli_error(written.error());
  EXPECT_EQ((*written)["selected"], 2);
  EXPECT_EQ((*written)["files"], json({dir + "/SKILL.md", dir + "/t/cp/SKILL.md", dir + "/a/ls/SKILL.md"}));
  EXPECT_TRUE(testkit::read_file_text(temp.path() / "pack" / "SKILL.md").starts_with("# jov-x skills\n\n"));
  EXPECT_EQ(testkit::read_file_text(temp.path() / "pack" / "a" / "ls" / "SKILL.md"),
            skill_file_text(skills[1], kWording, false));

  // By now all three targets exist, and the error names the index, the first in the order of
  // `files`.
  testkit::write_file_text(temp.path() / "pack" / "SKILL.md", "mine");
  auto again = write_skill_pack(skills, dir, kWording, true);
  ASSERT_FALSE(again);
  EXPECT_EQ(*again.error().text(), "skill export target '" + dir + "/SKILL.md' already exists");
  EXPECT_EQ(testkit::read_file_text(temp.path() / "pack" / "SKILL.md"), "mine");
  EXPECT_EQ(skill_list_data(json::array(), true), json({{"language", "zh"}, {"skills", json::array()}}));
}

}  // namespace
}  // namespace zib::meta_kit
