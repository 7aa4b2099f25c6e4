/*
 * Checks the walk that turns the English prose of an output document into Chinese, in place. A
 * string changes only if the table holds its exact text and the keys above it allow translation,
 * so commands, names and identifiers stay usable by programs. The same text is placed under
 * different keys to show that the key decides. Two tests run real describe records through the
 * walk, the others small hand-made documents.
 */
#include "kelmor/src/handler/model/zh_localize.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/example_prefix.hpp"
#include "kelmor/src/handler/model/utility_describe.hpp"
#include "platform/env/environment.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

// Texts of the table, and the Chinese the walk gives them.
constexpr std::string_view kInit = "Initialize configuration";
constexpr std::string_view kInitZh = "初始化配置";
constexpr std::string_view kDiag = "Environment diagnostics";
constexpr std::string_view kDiagZh = "环境诊断";

// Takes its argument by value because the walk changes the document it is given. The caller keeps
// the English input for comparison.
json localized(json value) {
  localize_kelmor_output(value);
  return value;
}

// Under notes strings are translated, so a text that stays English there was held back by its own
// key. Keys match exactly: "examples" is protected but "example" is not, and "name" is but "Name"
// is not.
TEST(KelmorZhWalk, ProtectedKeysAreExactly) {
  for (std::string_view key : {"id", "api", "uri", "code", "enum", "name", "path", "type", "method",
                               "command", "examples"}) {
    const json input = {{"notes", {{key, kInit}}}};
    EXPECT_EQ(localized(input), input) << key;
  }
  for (std::string_view key : {"Name", "names", "example", "description", ""}) {
    const json input = {{"notes", {{key, kInit}}}};
    EXPECT_EQ(localized(input)["notes"][std::string(key)], kInitZh) << key;
  }
}

// In a real record the descriptions, tips and routing texts change, while commands, examples,
// locations and schemas must equal the English ones.
TEST(KelmorZhWalk, SkillListDescribeRecordTranslatesProseOnly) {
  const json english = describe_kelmor_utility_command("jov-kelmor skill list", kDefaultKelmorExamplePrefix).value();
  const json chinese = localized(english);
  EXPECT_EQ(chinese["description"], "列出 live registry 中的 Kelmor Skill 元数据。");
  EXPECT_EQ(chinese["command"], "jov-kelmor skill list");
  EXPECT_EQ(chinese["examples"], english["examples"]);
  EXPECT_EQ(chinese["output_filter_examples"], english["output_filter_examples"]);
  EXPECT_EQ(chinese["related_commands"], english["related_commands"]);
  EXPECT_EQ(chinese["parameters"][0]["name"], "language");
  EXPECT_EQ(chinese["parameters"][0]["location"], "flag");
  EXPECT_EQ(chinese["parameters"][0]["schema"], english["parameters"][0]["schema"]);
  EXPECT_EQ(chinese["parameters"][0]["description"], "生成 Skill 元数据的文档语言：en（默认）或 zh");
  EXPECT_EQ(chinese["shell_quoting_tips"][1], "命令返回 Envelope；请从 data.* 提取负载字段。");
  EXPECT_EQ(chinese["scenario_routing"]["dry_run"], "返回确定性计划，不修改本地文件或 Kelmor 资源");
  for (const auto& [key, text] : chinese["scenario_routing"].items()) {
    // Each routing text of this command must have an entry in the table, so a reworded English
    // text without its translation fails here. The loop can demand this because the record has no
    // mode_resolution, which would stay English.
    EXPECT_NE(text, english["scenario_routing"][key]) << key;
  }
}

// The precedence line is made of option and variable names, so it stays as it is, while its
// neighbour unified_identity is translated.
TEST(KelmorZhWalk, ModeResolutionStaysUnderScenarioRouting) {
  const json chinese = localized(describe_kelmor_utility_command("jov-kelmor auth", kDefaultKelmorExamplePrefix).value());
  EXPECT_EQ(chinese["scenario_routing"]["mode_resolution"],
            "--auth-mode <MODE> > profile auth_mode > KELMOR_AUTH_MODE > aksk");
  EXPECT_TRUE(chinese["scenario_routing"]["unified_identity"].get<std::string>().starts_with("Unified 使用"));
}

TEST(KelmorZhWalk, KeyRulesDecideWhatIsTranslated) {
  // Outside a prose key only description is translated, so title and the strings in data stay. The
  // prose keys notes, guidance and recovery pass translation down through nested arrays and
  // objects, except to protected keys such as id. Under examples nothing changes, not even a
  // description.
  const json input = {
      {"description", kInit},
      {"name", kInit},
      {"command", kInit},
      {"title", kInit},
      {"data", json::array({kInit, kDiag})},
      {"notes", json::array({kInit, json::array({kDiag}), json{{"text", kDiag}, {"id", kDiag}}})},
      {"guidance", kDiag},
      {"recovery", json{{"step", kInit}, {"mode_resolution", kInit}}},
      {"examples", json{{"description", kInit}}},
      {"count", 3},
      {"flag", true},
      {"nothing", nullptr},
  };
  // mode_resolution is translated here because it sits under recovery; it is held back only below
  // scenario_routing. Numbers, booleans and null come through unchanged.
  const json expected = {
      {"description", kInitZh},
      {"name", kInit},
      {"command", kInit},
      {"title", kInit},
      {"data", json::array({kInit, kDiag})},
      {"notes", json::array({kInitZh, json::array({kDiagZh}), json{{"text", kDiagZh}, {"id", kDiag}}})},
      {"guidance", kDiagZh},
      {"recovery", json{{"step", kInitZh}, {"mode_resolution", kInitZh}}},
      {"examples", json{{"description", kInit}}},
      {"count", 3},
      {"flag", true},
      {"nothing", nullptr},
  };
  EXPECT_EQ(localized(input), expected);
}

// An object under description does not become prose as one under notes does. The ordinary rules
// start again inside it, so only its own description changes and other stays English.
TEST(KelmorZhWalk, DescriptionObjectIsWalkedAsPass) {
  const json input = {{"description", {{"name", kInit}, {"description", kDiag}, {"other", kInit}}}};
  const json expected = {{"description", {{"name", kInit}, {"description", kDiagZh}, {"other", kInit}}}};
  EXPECT_EQ(localized(input), expected);
}

// usage has a list of its own: source, exported_file_use, default_mcp_call and description are
// translated. The list replaces the general rules, so notes stays English here although it is
// prose elsewhere.
TEST(KelmorZhWalk, UsageTranslatesOnlyItsProseKeys) {
  const json input = {{"usage",
                       {{"format", "Markdown SKILL.md"},
                        {"source", "Derived from the live Kelmor CLI capability registry."},
                        {"exported_file_use", kInit},
                        {"default_mcp_call", kDiag},
                        {"description", kDiag},
                        {"notes", kInit},
                        {"mcp_tool_name", kInit},
                        {"source_list", json::array({kInit})}}}};
  const json expected = {{"usage",
                          {{"format", "Markdown SKILL.md"},
                           {"source", "源自 live Kelmor CLI capability registry。"},
                           {"exported_file_use", kInitZh},
                           {"default_mcp_call", kDiagZh},
                           {"description", kDiagZh},
                           {"notes", kInit},
                           {"mcp_tool_name", kInit},
                           {"source_list", json::array({kInit})}}}};
  EXPECT_EQ(localized(input), expected);
  // A non-string value under a usage prose key is frozen.
  const json nested = {{"usage", {{"source", {{"text", kInit}, {"description", kDiag}}}}}};
  // The inner description would be translated by the ordinary walk. It stays English here because
  // the walk does not enter an object under source.
  EXPECT_EQ(localized(nested), nested);
}

// Translation reaches any depth below scenario_routing, even an object inside an array. Protected
// keys and mode_resolution hold at each of those depths, as the inner mode_resolution shows.
TEST(KelmorZhWalk, RoutingSubtreeTranslatesNestedTextsButNotProtectedKeys) {
  const json input = {{"scenario_routing",
                       {{"list", json::array({kInit, json{{"k", kDiag}, {"mode_resolution", kDiag}}})},
                        {"path", kInit},
                        {"mode_resolution", kInit}}}};
  const json expected = {{"scenario_routing",
                          {{"list", json::array({kInitZh, json{{"k", kDiagZh}, {"mode_resolution", kDiag}}})},
                           {"path", kInit},
                           {"mode_resolution", kInit}}}};
  EXPECT_EQ(localized(input), expected);
}

TEST(KelmorZhWalk, RootStringsAndNearMissesStayEnglish) {
  // A string at the root, or in an array at the root, has no key above it that allows translation,
  // so it stays English even though the table holds its text.
  EXPECT_EQ(localized(json(kInit)), json(kInit));
  EXPECT_EQ(localized(json::array({kInit})), json::array({kInit}));
  EXPECT_EQ(localized(json(42)), json(42));
  // Both keys allow translation, so only the text decides: a small first letter or a blank at the
  // end is enough to miss the table, and an unknown text is left as it is.
  const json near = {{"description", "initialize configuration"},
                     {"notes", json::array({"Initialize configuration ", "Unknown text"})}};
  EXPECT_EQ(localized(near), near);

}

}  // namespace
}  // namespace zib::kelmor::handler
