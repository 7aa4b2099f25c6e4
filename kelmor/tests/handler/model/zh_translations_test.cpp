/*
 * Checks the English-to-Chinese text table in three ways: the rows themselves, the lookup, and how
 * well the table covers the texts built by other modules. The coverage tests walk the command
 * catalog, the describe records and one MCP input schema, and look up the strings found there. An
 * English text that changes without its row therefore fails here, with the text in the failure
 * message.
 */
#include "kelmor/src/handler/model/zh_translations.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kelmor/src/handler/model/catalog.hpp"
#include "kelmor/src/handler/model/example_prefix.hpp"
#include "kelmor/src/handler/model/mcp_input_schema.hpp"
#include "kelmor/src/handler/model/serve_texts.hpp"
#include "kelmor/src/handler/model/utility_describe.hpp"

namespace zib::kelmor::handler {
namespace {

using nlohmann::json;

bool has_row(std::string_view english) { return kelmor_zh_translation(english).has_value(); }

TEST(KelmorZhTable, RowsAreDistinctAndComplete) {
  const auto rows = kelmor_zh_translations();
  // The size is pinned, so adding or removing a row means changing this number as well. ASSERT
  // ends the test before the row checks if the count differs.
  ASSERT_EQ(rows.size(), 189u);
  std::set<std::string_view> seen;
  for (const KelmorZhTranslation& row : rows) {
    // insert gives false in second when the key is already in the set, so a repeated English text
    // is caught even if the two Chinese texts differ.
    EXPECT_TRUE(seen.insert(row.english).second) << "duplicate: " << row.english;
    EXPECT_FALSE(row.english.empty());
    EXPECT_FALSE(row.chinese.empty()) << row.english;
    EXPECT_NE(row.chinese, row.english);
  }
}

TEST(KelmorZhTable, ChineseProseUsesFullWidthPunctuation) {
  for (const KelmorZhTranslation& row : kelmor_zh_translations()) {
    const std::string chinese(row.chinese);
    // These four ASCII marks are the ones refused; an ASCII full stop or colon in a Chinese text
    // passes this test.
    for (char ascii : {',', ';', '(', ')'}) {
      EXPECT_EQ(chinese.find(ascii), std::string::npos) << chinese;
    }
  }
}

TEST(KelmorZhTable, LookupIsExact) {
  EXPECT_EQ(kelmor_zh_translation("Copy local files, Kelmor files, or folders"),
            "复制本地文件、Kelmor 文件或文件夹");
  EXPECT_EQ(kelmor_zh_translation("Initialize configuration"), "初始化配置");
  EXPECT_EQ(kelmor_zh_translation("Derived from the live Kelmor CLI capability registry."),
            "源自 live Kelmor CLI capability registry。");
  EXPECT_EQ(kelmor_zh_translation("Progress granularity: part or byte"), "进度粒度：part 或 byte");
  // The misses differ from a real key by letter case, a space at either end, or a cut to its first
  // word. Lookup must not trim, fold case or match prefixes.
  for (std::string_view miss : {"initialize configuration", "Initialize configuration ",
                                " Initialize configuration", "Initialize", ""}) {
    EXPECT_FALSE(has_row(miss)) << "'" << miss << "'";
  }
}

// stat has two texts: the catalog's summary and the command list's line.
TEST(KelmorZhTable, TranslatesBothTextsOfStat) {
  EXPECT_EQ(find_kelmor_catalog_entry("jov-kelmor stat")->description, "Show file or folder metadata");
  EXPECT_EQ(kelmor_zh_translation("Show file or folder metadata"), "查看文件或文件夹元数据");
  EXPECT_EQ(kelmor_zh_translation("Show instance, space, file, or folder metadata"), "查看实例、空间、文件或文件夹元数据");
}

TEST(KelmorZhTable, CoversEveryCatalogText) {
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) {
    EXPECT_TRUE(has_row(entry.description)) << entry.description;
    for (const agent::CommandModelParameter& row : entry.parameters) {
      EXPECT_TRUE(has_row(row.description)) << row.description;
    }
  }
}

TEST(KelmorZhTable, CoversTheDescribeRecordsAndSchemaTexts) {
  // Takes one string or a container of strings; a range loop over a JSON object visits its values,
  // not its keys. The ASSERT leaves just this lambda, so the calling test goes on with its next
  // text.
  const auto expect_rows_for_strings = [](const json& value) {
    ASSERT_TRUE(value.is_string() || value.is_array() || value.is_object());
    if (value.is_string()) {
      EXPECT_TRUE(has_row(value.get<std::string>())) << value;
    } else {
      for (const json& element : value) EXPECT_TRUE(has_row(element.get<std::string>())) << element;
    }
  };
  std::vector<std::string> paths = {"jov-kelmor config init", "jov-kelmor config show",
                                    "jov-kelmor config set", "jov-kelmor skill list",
                                    "jov-kelmor skill export"};
  for (const agent::CommandModelEntry& entry : kelmor_command_catalog()) paths.emplace_back(entry.command);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const json record = describe_kelmor_utility_command(path, kDefaultKelmorExamplePrefix).value();
    expect_rows_for_strings(record["description"]);
    // A record with parameters must also have scenario_routing and shell_quoting_tips: record is
    // const, and operator[] on const JSON may not be used with an absent key.
    if (!record.contains("parameters")) continue;
    for (const json& parameter : record["parameters"]) expect_rows_for_strings(parameter["description"]);
    for (const auto& [key, text] : record["scenario_routing"].items()) {
      // The value under mode_resolution is left out of the lookup, so it needs no row.
      if (key != "mode_resolution") expect_rows_for_strings(text);
    }
    expect_rows_for_strings(record["shell_quoting_tips"]);
  }
  const json schema = kelmor_mcp_input_schema(*find_kelmor_catalog_entry("jov-kelmor capabilities"));
  for (const auto& [name, property] : schema["properties"].items()) {
    expect_rows_for_strings(property["description"]);
  }
}

TEST(KelmorZhTable, ServeTransportTextKeepsTheMcpLibraryName) {
  const auto chinese = kelmor_zh_translation(kKelmorServeTransportMatrix);
  ASSERT_TRUE(chinese.has_value());
  EXPECT_NE(chinese->find(kMcpLibraryName), std::string_view::npos);
}

}  // namespace
}  // namespace zib::kelmor::handler
