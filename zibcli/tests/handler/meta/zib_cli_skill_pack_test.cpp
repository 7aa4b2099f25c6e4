/*
 * Runs the skill list and export commands in process and compares the printed JSON with the files
 * that end up on disk. Each test builds a subcommand, mostly through export_to, hands it to
 * run_skill, and then reads the exported files back as text or as lines. Export tests write below
 * their own TempDir, so a target folder is absent unless the test created it. Several expected
 * values depend on the order and number of the tool descriptors, so a new skill changes them.
 */
#include "zibcli/src/handler/meta/zib_cli_skill_pack.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::zibcli::handler {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Keeps the command's result beside what it printed, so a test can check a failure and its output
// together. When nothing was printed, printed is a null json.
struct SkillRun {
  platform::Expected<int, agent::CliError> outcome;
  json printed;
};

// Output is fixed to JSON so that it can be parsed. Empty output is turned into null first,
// because json::parse throws on an empty string and a refused export would then hide its error.
SkillRun run_skill(jovzib::cli::SkillSubcommand subcommand, bool dry_run = false) {
  std::ostringstream out;
  agent::GlobalArgs args;
  args.output = agent::OutputFormat::Json;
  args.dry_run = dry_run;
  auto outcome = run_zib_cli_skill(args, jovzib::cli::SkillCommand{std::move(subcommand)}, {out, {}});
  json printed = out.str().empty() ? json() : json::parse(out.str());
  return {std::move(outcome), std::move(printed)};
}

// Without a name the export covers all skills. A name may be the tool name or the command, as in
// "zib_cp" or "zib cp".
jovzib::cli::SkillExport export_to(const fs::path& dir, std::optional<std::string> name = {},
                                   SkillLanguage language = SkillLanguage::En) {
  jovzib::cli::SkillExport args;
  args.dir = dir.string();
  args.name = std::move(name);
  args.language = language;
  return args;
}

// Blank lines are kept, so the indexes used below are zero-based line positions in the file. A
// closing newline adds no extra element: "a\n\n" gives "a" and one empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ZibCliSkillPack, ListGivesTheNineteenDescriptors) {
  const SkillRun run = run_skill(jovzib::cli::SkillList{});
  ASSERT_TRUE(run.outcome.has_value());
  EXPECT_EQ(run.printed["command"], "zib skill list");
  EXPECT_EQ(run.printed["data"]["language"], "en");
  const json& skills = run.printed["data"]["skills"];
  ASSERT_EQ(skills.size(), 19u);
  EXPECT_EQ(skills[0]["name"], "zib_cp");
  EXPECT_EQ(skills[0]["description"], "Copy local files, ZIB objects, or prefixes");
  // Index 18 is the last of the 19 descriptors.
  EXPECT_EQ(skills[18]["domain"], "zib-admin");
  const SkillRun zh = run_skill(jovzib::cli::SkillList{SkillLanguage::Zh});
  EXPECT_EQ(zh.printed["data"]["language"], "zh");
  EXPECT_EQ(zh.printed["data"]["skills"].size(), 19u);
}

TEST(ZibCliSkillPack, ExportWritesTheIndexAndOneFilePerSkill) {
  testkit::TempDir temp;
  const fs::path dir = temp.path() / "pack";
  const SkillRun run = run_skill(export_to(dir));
  ASSERT_TRUE(run.outcome.has_value()) << agent::fmt_cli_error(run.outcome.error());
  const json& data = run.printed["data"];
  EXPECT_EQ(data["selected"], 19);
  ASSERT_EQ(data["files"].size(), 20u);
  // The index file comes first and the skill files follow. The first of them is zib_cp, as in the
  // descriptor list, although its domain is the last one in the index.
  EXPECT_EQ(data["files"][0], (dir / "SKILL.md").string());
  EXPECT_EQ(data["files"][1], (dir / "zib-transfer" / "zib_cp" / "SKILL.md").string());
  EXPECT_EQ(data["root_file"], data["files"][0]);
  EXPECT_EQ(data["dry_run"], false);
  EXPECT_EQ(data["format"], "markdown_skill");

  const std::vector<std::string> index = lines_of(testkit::read_file_text(dir / "SKILL.md"));
  ASSERT_GE(index.size(), 4u);
  EXPECT_EQ(index[0], "# zib skills");
  // Domains appear in name order, each as a heading, a blank line, its entries and another blank
  // line. With headings at 4, 9 and 17 the domains hold 2, 5 and 12 entries, together 19; the last
  // entry is at 30 and the blank line after it at 31, which gives the 32 lines checked below.
  EXPECT_EQ(index[4], "## zib-admin");
  EXPECT_EQ(index[6], "- [zib_capabilities](./zib-admin/zib_capabilities/SKILL.md): "
                      "`zib capabilities` - Discover CLI capabilities");
  EXPECT_EQ(index[7], "- [zib_doctor](./zib-admin/zib_doctor/SKILL.md): `zib doctor` - "
                      "Environment diagnostics");
  EXPECT_EQ(index[9], "## zib-shared");
  EXPECT_EQ(index[17], "## zib-transfer");
  EXPECT_EQ(index.size(), 32u);
  EXPECT_TRUE(testkit::read_file_text(dir / "SKILL.md").ends_with(
      "Generate presigned URL\n\n"));

  const std::string config =
      testkit::read_file_text(dir / "zib-shared" / "zib_config" / "SKILL.md");
  const std::vector<std::string> lines = lines_of(config);
  EXPECT_EQ(lines[0], "# zib_config");
  EXPECT_EQ(lines[2], "Use this skill when the user wants to run `zib config` with the Morvane "
                      "ZIB CLI.");
  EXPECT_EQ(lines[12], "Risk level: `low`");
  EXPECT_EQ(lines[16], "```json");
  // The input schema is printed with its opening brace on a line of its own, two-space indentation
  // and sorted keys, so additionalProperties comes first.
  EXPECT_EQ(lines[17], "{");
  EXPECT_EQ(lines[18], "  \"additionalProperties\": false,");
  EXPECT_NE(config.find("\n  \"required\": [],\n"), std::string::npos);
  EXPECT_NE(config.find("\n- `zib-cli config show`\n"), std::string::npos);
  EXPECT_TRUE(config.ends_with(
      "Prefer `zib config --describe` or `zib config --dry-run --output json` before executing a "
      "command that writes or deletes data. Destructive commands must include the required "
      "`--force` and exact `--confirm` target.\n"));
}

// Covers three starting states: a complete pack, a skill folder without a file, and a skill file
// path that is already taken.
TEST(ZibCliSkillPack, ExportNeverReplacesWhatIsThere) {
  testkit::TempDir temp;
  const fs::path dir = temp.path() / "pack";
  ASSERT_TRUE(run_skill(export_to(dir)).outcome.has_value());
  const std::string before = testkit::read_file_text(dir / "SKILL.md");
  // The changed text makes an overwrite visible; an identical file would look the same after being
  // replaced.
  testkit::write_file_text(dir / "zib-transfer" / "zib_ls" / "SKILL.md", "mine");

  const SkillRun again = run_skill(export_to(dir));
  ASSERT_FALSE(again.outcome.has_value());
  EXPECT_EQ(agent::cli_error_exit_code(again.outcome.error()), 9);
  // The root index is the conflict reported here, although all the skill files exist too.
  EXPECT_EQ(*again.outcome.error().text(),
            "skill export target '" + (dir / "SKILL.md").string() + "' already exists");
  EXPECT_EQ(testkit::read_file_text(dir / "SKILL.md"), before);
  EXPECT_EQ(testkit::read_file_text(dir / "zib-transfer" / "zib_ls" / "SKILL.md"), "mine");

  // An empty skill folder is fine; a taken skill file is a conflict.
  const fs::path other = temp.path() / "other";
  // Only the folders exist here, which must not count as a conflict.
  fs::create_directories(other / "zib-transfer" / "zib_cp");
  EXPECT_TRUE(run_skill(export_to(other, "zib_cp")).outcome.has_value());
  const fs::path third = temp.path() / "third";
  // This creates a directory named SKILL.md, so whatever occupies the path counts as taken, not
  // just a regular file.
  fs::create_directories(third / "zib-transfer" / "zib_cp" / "SKILL.md");
  const SkillRun taken = run_skill(export_to(third, "zib cp"));
  ASSERT_FALSE(taken.outcome.has_value());
  // The missing index shows that the skill path was checked before the first file was written, so
  // a conflict leaves no partial pack.
  EXPECT_FALSE(fs::exists(third / "SKILL.md"));
}

// Both spellings must select the same single skill and give the same index text, with only that
// skill's domain in it.
TEST(ZibCliSkillPack, NameSelectsOneSkillByToolNameOrCommand) {
  testkit::TempDir temp;
  for (const std::string name : {"zib_ls", "zib ls"}) {
    const fs::path dir = temp.path() / name;
    const SkillRun run = run_skill(export_to(dir, name));
    ASSERT_TRUE(run.outcome.has_value()) << name;
    EXPECT_EQ(run.printed["data"]["selected"], 1);
    EXPECT_EQ(testkit::read_file_text(dir / "SKILL.md"),
              "# zib skills\n\nUse this skill pack when the user wants to operate `zib` commands. "
              "Select a domain below, then use the nested command skill.\n\n## zib-transfer\n\n"
              "- [zib_ls](./zib-transfer/zib_ls/SKILL.md): `zib ls` - List object prefixes or "
              "objects within a bucket\n\n");
  }
  // The bare word "ls" is neither the tool name nor the full command. A dry run rejects it as
  // well, so a plan cannot succeed for a name that the real export would refuse.
  for (bool dry_run : {false, true}) {
    const SkillRun unknown = run_skill(export_to(temp.path() / "x", "ls"), dry_run);
    ASSERT_FALSE(unknown.outcome.has_value());
    EXPECT_EQ(*unknown.outcome.error().text(), "unknown zib skill 'ls'");
    EXPECT_FALSE(fs::exists(temp.path() / "x"));
  }
}

TEST(ZibCliSkillPack, DryRunPlansAndMarksTakenSkillFiles) {
  testkit::TempDir temp;
  const fs::path dir = temp.path() / "pack";
  const SkillRun fresh = run_skill(export_to(dir), true);
  ASSERT_TRUE(fresh.outcome.has_value());
  EXPECT_FALSE(fs::exists(dir));
  const json& plan = fresh.printed["data"];
  EXPECT_EQ(plan["status"], "planned_not_written");
  EXPECT_EQ(plan["dry_run"], true);
  EXPECT_EQ(plan["selected"], 19);
  EXPECT_EQ(plan["skill_count"], 19);
  // paths includes the root index and so has one more element than skill_paths.
  EXPECT_EQ(plan["paths"].size(), 20u);
  EXPECT_EQ(plan["skill_paths"].size(), 19u);
  // The first entry is compared as a whole, so an added or renamed key fails here. conflict is
  // false because the target does not exist yet.
  EXPECT_EQ(plan["entries"][0],
            json({{"command", "zib cp"},
                  {"conflict", false},
                  {"domain", "zib-transfer"},
                  {"path", (dir / "zib-transfer" / "zib_cp" / "SKILL.md").string()},
                  {"skill", "zib_cp"}}));

  // The real export fills the folder so that the next plan meets taken files.
  ASSERT_TRUE(run_skill(export_to(dir)).outcome.has_value());
  const SkillRun planned = run_skill(export_to(dir), true);
  ASSERT_TRUE(planned.outcome.has_value());
  // A dry run over existing files still succeeds and marks each entry, where the real export would
  // fail with exit code 9.
  for (const json& entry : planned.printed["data"]["entries"]) EXPECT_EQ(entry["conflict"], true);
}

TEST(ZibCliSkillPack, ChineseSkillFilesKeepIdentifiers) {
  testkit::TempDir temp;
  const fs::path dir = temp.path() / "skills";
  // Position 4 has to be zib_rm, because the paths and texts below spell that name out. The
  // descriptor is fetched for its schema, whose printed length enters the expected line count.
  const ZibCliToolDescriptor rm = zib_cli_tool_descriptors("zib-cli")[4];
  ASSERT_TRUE(run_skill(export_to(dir, rm.name, SkillLanguage::Zh)).outcome.has_value());
  const std::vector<std::string> lines =
      lines_of(testkit::read_file_text(dir / "zib-transfer" / "zib_rm" / "SKILL.md"));
  // Twenty-seven lines, the schema taking as many as it prints.
  ASSERT_EQ(lines.size(), 26u + lines_of(rm.input_schema.dump(2)).size());
  EXPECT_EQ(lines[0], "# zib_rm");
  EXPECT_EQ(lines[2], "当用户需要通过 Morvane ZIB CLI 运行 `zib rm` 时使用此 Skill。");
  EXPECT_EQ(lines[4], "## 说明");
  EXPECT_EQ(lines[12], "风险等级：`critical`");
  // The closing sentence is taken from the end, because its position moves with the length of the
  // schema. Command names and flags stay in their original spelling inside the Chinese text.
  EXPECT_EQ(lines.back(),
            "执行会写入或删除数据的命令前，优先运行 `zib rm --describe` 或 `zib rm --dry-run "
            "--output json`。破坏性命令必须包含必需的 `--force` 和精确匹配目标的 `--confirm`。");
  const std::string index = testkit::read_file_text(dir / "SKILL.md");
  EXPECT_TRUE(index.starts_with("# zib Skills\n\n当用户需要操作 `zib` 命令时使用此 Skill 包。"));
  // The match stops before the description, so this check does not depend on its wording.
  EXPECT_NE(index.find("- [zib_rm](./zib-transfer/zib_rm/SKILL.md): `zib rm` - "), std::string::npos);
}

}  // namespace
}  // namespace zib::zibcli::handler
