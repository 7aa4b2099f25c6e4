/*
 * Tests the skills derived from the command catalog, from the in-memory list to the Markdown files
 * on disk. The registry gives one skill per command, and the list view serialises these in English
 * or Chinese. Exporting takes two steps: select_kelmor_skill_exports picks skills by a filter,
 * then its result goes either to the planner, which only reports paths, or to the writer, which
 * creates the pack and refuses to replace existing files. The export tests use temporary
 * directories and read the files back.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/example_prefix.hpp"
#include "kelmor/src/handler/meta/skill_pack.hpp"
#include "kelmor/src/handler/meta/skill_registry.hpp"
#include "testkit/temp_dir/file_helpers.hpp"
#include "testkit/temp_dir/temp_dir.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// The skill name doubles as the MCP tool name, so a client can go from a skill straight to the
// tool. The catalog_command field equals command for every skill here and is left out of the
// serialised form.
TEST(KelmorSkillRegistryTest, OneSkillPerCatalogCommand) {
  std::vector<KelmorSkill> skills = kelmor_skill_registry(kDefaultKelmorExamplePrefix);
  ASSERT_EQ(skills.size(), 21u);
  EXPECT_EQ(skills.front().name, "jov_kelmor_cp");
  EXPECT_EQ(skills.back().name, "jov_kelmor_auth");
  for (const KelmorSkill& skill : skills) {
    SCOPED_TRACE(skill.name);
    EXPECT_EQ(skill.command, skill.catalog_command);
    EXPECT_EQ(skill.usage.mcp_tool_name, skill.name);
    EXPECT_EQ(skill.usage.mcp_server, "jov-kelmor-cli serve --mcp");
    json serialised = serialize_kelmor_skill(skill);
    EXPECT_FALSE(serialised.contains("catalog_command"));
    EXPECT_EQ(serialised["usage"]["serve_reads_exported_files"], false);
    EXPECT_EQ(serialised["schema_version"], "kelmor-skill-v1");
  }
  EXPECT_EQ(kelmor_skill_domains(), (std::vector<std::string>{"kelmor-admin", "kelmor-shared", "kelmor-transfer"}));
}

// The domain is chosen by whole words in the path, wherever they stand: "x  doctor  y" and a lone
// "doctor" are both admin, and repeated spaces do no harm. The multi-byte separator in the last
// case also splits words. An empty path falls into kelmor-shared. The last literal is written in
// two pieces because 'd' is a hex digit and would otherwise be read as part of the \x80 escape.
TEST(KelmorSkillRegistryTest, Domains) {
  const struct {
    const char* path;
    const char* domain;
  } cases[] = {
      {"jov-kelmor cp", "kelmor-transfer"},     {"jov-kelmor mkdir", "kelmor-transfer"},
      {"jov-kelmor capabilities", "kelmor-admin"}, {"jov-kelmor doctor", "kelmor-admin"},
      {"jov-kelmor config", "kelmor-shared"},   {"jov-kelmor config show", "kelmor-shared"},
      {"x  doctor  y", "kelmor-admin"},          {"doctor", "kelmor-admin"},
      {"", "kelmor-shared"},                     {"jov-kelmor\xe3\x80\x80" "doctor", "kelmor-admin"},
  };
  for (const auto& c : cases) EXPECT_EQ(kelmor_skill_domain(c.path), c.domain) << c.path;
}

// The prefix replaces the program name in both the server command and the examples, so a renamed
// binary still gets instructions that can be copied.
TEST(KelmorSkillRegistryTest, ExamplesFollowThePrefix) {
  std::vector<KelmorSkill> skills = kelmor_skill_registry("my-drive");
  EXPECT_EQ(skills.front().usage.mcp_server, "my-drive serve --mcp");
  EXPECT_TRUE(skills.front().examples.front().starts_with("my-drive cp "));
}

// Skills are compared by index, so both languages must list them in the same order. Names,
// commands and examples are things a user types and must stay identical, while each description
// must differ, which exposes an entry left untranslated.
TEST(KelmorSkillListTest, ChineseChangesProseOnly) {
  json en = kelmor_skill_list_data(false, kDefaultKelmorExamplePrefix);
  json zh = kelmor_skill_list_data(true, kDefaultKelmorExamplePrefix);
  EXPECT_EQ(zh["language"], "zh");
  ASSERT_EQ(zh["skills"].size(), 21u);
  for (std::size_t i = 0; i < 21; ++i) {
    const json& e = en["skills"][i];
    const json& z = zh["skills"][i];
    EXPECT_EQ(z["name"], e["name"]);
    EXPECT_EQ(z["command"], e["command"]);
    EXPECT_EQ(z["examples"], e["examples"]);
    EXPECT_NE(z["description"], e["description"]) << e["name"];
    EXPECT_NE(z["usage"]["source"], e["usage"]["source"]);
    EXPECT_EQ(z["usage"]["format"], e["usage"]["format"]);
    // Since z and e are const, operator[] cannot insert a missing key and requires it to exist.
    // Both languages must therefore use the same property names in their input schemas.
    for (const auto& [key, property] : z["input_schema"]["properties"].items()) {
      EXPECT_NE(property["description"], e["input_schema"]["properties"][key]["description"])
          << e["name"] << " " << key;
    }
  }
}

// One filter argument accepts a short name, a command path, a skill name or a whole domain; 13 of
// the 21 skills belong to kelmor-transfer. No filter selects everything. Matching is
// case-sensitive, and a filter that matches nothing is an error, not an empty selection.
TEST(KelmorSkillExportTest, Selection) {
  const struct {
    std::optional<std::string> filter;
    std::size_t count;
  } cases[] = {{"cp", 1},     {"jov-kelmor cp", 1},    {"jov_kelmor_cp", 1},
               {"kelmor-transfer", 13}, {std::nullopt, 21}};
  for (const auto& c : cases) {
    auto selected = select_kelmor_skill_exports(c.filter, "out", kDefaultKelmorExamplePrefix);
    ASSERT_TRUE(selected) << c.filter.value_or("-");
    EXPECT_EQ(selected->size(), c.count);
  }
  auto none = select_kelmor_skill_exports(std::string("CP"), "out", kDefaultKelmorExamplePrefix);
  ASSERT_FALSE(none);
  EXPECT_EQ(agent::fmt_cli_error(none.error()), "Validation error: no jov-kelmor skill matches 'CP'");
}

TEST(KelmorSkillExportTest, WritesThePackAndNeverOverwrites) {
  testkit::TempDir dir;
  const std::string out = (dir / "pack").string();
  auto all = select_kelmor_skill_exports(std::nullopt, out, kDefaultKelmorExamplePrefix);
  ASSERT_TRUE(all);

  json plan = plan_kelmor_skill_export(*all, out, false, kDefaultKelmorExamplePrefix);
  EXPECT_EQ(plan["status"], "planned_not_written");
  // One path for each of the 21 skills plus the index SKILL.md makes 22.
  EXPECT_EQ(plan["paths"].size(), 22u);
  // Planning must not even create the output directory.
  EXPECT_FALSE(std::filesystem::exists(out));

  auto written = write_kelmor_skill_pack(*all, out, false, kDefaultKelmorExamplePrefix);
  ASSERT_TRUE(written) << agent::fmt_cli_error(written.error());
  // selected counts skills only, while files also includes the index, hence 21 against 22.
  EXPECT_EQ((*written)["selected"], 21);
  EXPECT_EQ((*written)["files"].size(), 22u);
  const std::string index = testkit::read_file_text(dir / "pack" / "SKILL.md");
  const auto admin = index.find("## kelmor-admin");
  const auto shared = index.find("## kelmor-shared");
  const auto transfer = index.find("## kelmor-transfer");
  EXPECT_TRUE(admin < shared && shared < transfer);
  // Links in the index are relative to the pack directory, so the pack can be moved as a whole.
  EXPECT_NE(index.find("- [jov_kelmor_cp](./kelmor-transfer/jov_kelmor_cp/SKILL.md): `jov-kelmor cp` - "),
            std::string::npos);
  const std::string cp = testkit::read_file_text(dir / "pack" / "kelmor-transfer" / "jov_kelmor_cp" / "SKILL.md");
  EXPECT_TRUE(cp.starts_with("# jov_kelmor_cp\n\nUse this skill when the user wants to run `jov-kelmor cp`"));
  // The input schema is embedded as indented JSON. Object keys are sorted, which is why
  // additionalProperties comes first.
  EXPECT_NE(cp.find("```json\n{\n  \"additionalProperties\": false,"), std::string::npos);

  // A second export conflicts on the index and changes nothing.
  testkit::write_file_text(dir / "pack" / "SKILL.md", "mine");
  auto again = write_kelmor_skill_pack(*all, out, false, kDefaultKelmorExamplePrefix);
  ASSERT_FALSE(again);
  EXPECT_EQ(agent::fmt_cli_error(again.error()),
            "Conflict: skill export target '" + out + "/SKILL.md' already exists");
  EXPECT_EQ(testkit::read_file_text(dir / "pack" / "SKILL.md"), "mine");
}

TEST(KelmorSkillExportTest, OnlyTheSelectedTargetsCount) {
  testkit::TempDir dir;
  const std::string out = (dir / "pack").string();
  // The cp skill file already exists, but only doctor is selected. A conflict is raised for files
  // the export would write itself, so this one neither blocks the export nor changes.
  std::filesystem::create_directories(dir / "pack" / "kelmor-transfer" / "jov_kelmor_cp");
  testkit::write_file_text(dir / "pack" / "kelmor-transfer" / "jov_kelmor_cp" / "SKILL.md", "old");
  auto doctor = select_kelmor_skill_exports(std::string("doctor"), out, kDefaultKelmorExamplePrefix);
  ASSERT_TRUE(doctor);
  // Passing true selects Chinese text: the heading below is translated, while the command and the
  // example stay as they are.
  auto written = write_kelmor_skill_pack(*doctor, out, true, kDefaultKelmorExamplePrefix);
  ASSERT_TRUE(written);
  EXPECT_EQ((*written)["selected"], 1);
  const std::string text =
      testkit::read_file_text(dir / "pack" / "kelmor-admin" / "jov_kelmor_doctor" / "SKILL.md");
  EXPECT_NE(text.find("## 命令\n\n`jov-kelmor doctor`"), std::string::npos);
  EXPECT_NE(text.find("`jov-kelmor-cli doctor --describe`"), std::string::npos);
  EXPECT_EQ(testkit::read_file_text(dir / "pack" / "kelmor-transfer" / "jov_kelmor_cp" / "SKILL.md"), "old");
}

}  // namespace
}  // namespace zib::kelmor::handler
