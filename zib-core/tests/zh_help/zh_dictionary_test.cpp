#include "zh_help/zh_dictionary.hpp"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

namespace zib::uni {
namespace {

std::map<std::string_view, std::string_view> by_english() {
  std::map<std::string_view, std::string_view> map;
  for (const ZhEntry& entry : zh_dictionary_in_list_order()) map.emplace(entry.english, entry.chinese);
  return map;
}

bool has_line_break(std::string_view text) {
  return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

TEST(ZhDictionary, HoldsUniqueSingleLineEntriesThatAllTranslate) {
  const auto entries = zh_dictionary_in_list_order();
  ASSERT_EQ(entries.size(), 444u);
  std::set<std::string_view> seen;
  for (const ZhEntry& entry : entries) {
    SCOPED_TRACE(std::string(entry.english));
    EXPECT_FALSE(entry.english.empty());
    EXPECT_FALSE(entry.chinese.empty());
    EXPECT_FALSE(has_line_break(entry.english));
    EXPECT_FALSE(has_line_break(entry.chinese));
    EXPECT_NE(entry.english, entry.chinese);
    EXPECT_TRUE(seen.insert(entry.english).second) << "duplicate English text";
  }
}

TEST(ZhDictionary, StartsAndEndsWithTheKnownEntries) {
  const auto entries = zh_dictionary_in_list_order();
  ASSERT_EQ(entries.size(), 444u);
  EXPECT_EQ(entries.front().english, "Morvane ZIB Object Storage");
  EXPECT_EQ(entries[1].english, "ZIB Object Storage");
  EXPECT_EQ(entries[2].english, "Kelmor");
  EXPECT_EQ(entries[420].english, "Create an instance or space");
  EXPECT_EQ(entries[421].english, "Delete a file or folder");
  EXPECT_EQ(entries.back().english, "# Space under the Instance named inst-name");
}

TEST(ZhDictionary, TellingEntriesHaveTheirExactChinese) {
  const std::pair<std::string_view, std::string_view> telling[] = {
      {"Morvane ZIB Object Storage", "Morvane ZIB 对象存储"},
      {"ZIB Object Storage", "ZIB 对象存储"},
      {"Kelmor", "Kelmor 文件存储"},
      {"--language <en|zh>      Help output language, e.g. --help --language zh",
       "--language <en|zh>      帮助输出语言，例如 --help --language zh"},
      {"Usage:", "用法:"},
      {"Notes:", "备注:"},
      {"Print version", "显示版本"},
      {"Print help (see a summary with '-h')", "显示帮助（使用 '-h' 查看摘要）"},
      {"Copy local files, ZIB objects, or prefixes", "复制本地文件、ZIB 对象或前缀"},
      {"Region", "区域"},
      {"Discover CLI capabilities", "发现 CLI 能力"},
      {"Environment diagnostics", "环境诊断"},
      {"Bucket Core APIs", "Bucket 核心 API"},
      {"Kelmor commands (high-level + utilities)", "Kelmor 命令（高阶命令与工具）"},
      {"Morvane ZIB commands (high-level + utilities)", "Morvane ZIB 命令（高阶命令与工具）"},
      {"ZIB Object Storage commands (high-level + low-level + utilities)",
       "ZIB 对象存储命令（高阶、低阶与工具命令）"},
  };
  const auto map = by_english();
  for (const auto& [english, chinese] : telling) {
    const auto found = map.find(english);
    ASSERT_NE(found, map.end()) << english;
    EXPECT_EQ(found->second, chinese) << english;
  }
}

TEST(ZhDictionary, ChineseSideEntriesDropTheirTrailingS) {
  struct Case {
    std::size_t index;
    std::string_view english;
    std::string_view chinese;
  };
  const Case cases[] = {
      {281, "多区域接入点 APIs", "多区域接入点 API"},
      {283, "融合接入点 APIs", "融合接入点 API"},
      {424, "生成预签名 URLs", "生成预签名 URL"},
      {425, "恢复归档对象s", "恢复归档对象"},
  };
  const auto entries = zh_dictionary_in_list_order();
  for (const Case& c : cases) {
    EXPECT_EQ(entries[c.index].english, c.english);
    EXPECT_EQ(entries[c.index].chinese, c.chinese);
  }
}

TEST(ZhDictionary, SortedViewIsLongestFirstAndStable) {
  const auto list = zh_dictionary_in_list_order();
  std::map<std::string_view, std::size_t> list_index;
  for (std::size_t i = 0; i < list.size(); ++i) list_index.emplace(list[i].english, i);

  const std::vector<ZhEntry>& sorted = zh_dictionary();
  ASSERT_EQ(sorted.size(), list.size());
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    const ZhEntry& before = sorted[i - 1];
    const ZhEntry& after = sorted[i];
    ASSERT_GE(before.english.size(), after.english.size()) << after.english;
    if (before.english.size() == after.english.size()) {
      EXPECT_LT(list_index.at(before.english), list_index.at(after.english)) << after.english;
    }
  }
  const auto map = by_english();
  for (const ZhEntry& entry : sorted) EXPECT_EQ(map.at(entry.english), entry.chinese);
  EXPECT_EQ(&zh_dictionary(), &sorted) << "built once, kept for the process";
}

// Translations must carry option names, placeholders and code spans over
// unchanged; a translation that drops or alters one misleads the reader.
TEST(ZhDictionary, TranslationsKeepOptionsPlaceholdersAndCode) {
  const std::regex kept_tokens[] = {
      std::regex(R"(--[A-Za-z][A-Za-z0-9-]*)"),
      std::regex(R"(<[A-Za-z][A-Za-z0-9_|.-]*>)"),
      std::regex(R"(`[^`]+`)"),
  };
  auto count = [](std::string_view text, const std::string& token) {
    std::size_t n = 0;
    for (auto at = text.find(token); at != std::string_view::npos; at = text.find(token, at + 1)) ++n;
    return n;
  };
  std::size_t checked = 0;
  for (const ZhEntry& entry : zh_dictionary_in_list_order()) {
    const std::string english(entry.english);
    for (const std::regex& pattern : kept_tokens) {
      for (std::sregex_iterator it(english.begin(), english.end(), pattern), end; it != end; ++it) {
        const std::string token = it->str();
        EXPECT_GE(count(entry.chinese, token), count(entry.english, token))
            << "'" << token << "' lost in: " << entry.english << " => " << entry.chinese;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 100u);
}

}  // namespace
}  // namespace zib::uni
