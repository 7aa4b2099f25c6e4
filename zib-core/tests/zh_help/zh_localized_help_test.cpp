#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <vector>

#include "zh_help/zh_dictionary.hpp"
#include "zh_help/zh_fixed_replacements.hpp"

namespace zib::uni {
namespace {

TEST(BuildLocalizedHelp, TranslatesKnownTexts) {
  struct Case {
    std::string_view input;
    std::string_view expected;
  };
  const Case cases[] = {
      // A longer entry wins over a shorter one that starts at the same place.
      {"Copy local files, ZIB objects, or prefixes", "复制本地文件、ZIB 对象或前缀"},
      {"Morvane ZIB Object Storage", "Morvane ZIB 对象存储"},
      {"ZIB Object Storage", "ZIB 对象存储"},
      // Replaced inside a line, the rest of the line kept.
      {"Usage: jov-kelmor-cli cp [OPTIONS] <SOURCE>", "用法: jov-kelmor-cli cp [OPTIONS] <SOURCE>"},
      {"  -r, --region <REGION>  Region\n", "  -r, --region <REGION>  区域\n"},
      // No word boundaries: an entry inside a longer word is replaced too.
      {"Regional", "区域al"},
      // After a multi-byte character the next entry still matches.
      {"中Region", "中区域"},
      // Chinese on the finding side.
      {"多区域接入点 APIs", "多区域接入点 API"},
      {"恢复归档对象s\n", "恢复归档对象\n"},
      // Case-sensitive.
      {"region usage: REGION", "region usage: REGION"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(build_localized_help(c.input), c.expected) << c.input;
}

// A command table's own pairs stand in for the dictionary's entries with the
// same English text; every other entry of the dictionary still applies, and
// the longest English text still wins at each place.
TEST(BuildLocalizedHelp, OwnTextsWinOverTheDictionary) {
  const ZhEntry own[] = {
      {"Create an audit configuration", "创建审计配置"},
      {"Region query parameter", "Region 查询参数"},
      {"Create an audit", "不应匹配"},
      {"", "空"},
  };
  struct Case {
    std::string_view input;
    std::string_view expected;
  };
  const Case cases[] = {
      {"  create-audit  Create an audit configuration\n", "  create-audit  创建审计配置\n"},
      {"Region query parameter", "Region 查询参数"},
      // The dictionary's own entries are untouched.
      {"  -r, --region <REGION>  Region\n", "  -r, --region <REGION>  区域\n"},
      {"Usage: x", "用法: x"},
  };
  for (const Case& c : cases) EXPECT_EQ(build_localized_help(c.input, own), c.expected) << c.input;
  // Without own texts the dictionary alone decides.
  EXPECT_EQ(build_localized_help("Create an audit configuration", {}),
            build_localized_help("Create an audit configuration"));
  EXPECT_NE(build_localized_help("Create an audit configuration"), "创建审计配置");
}

TEST(BuildLocalizedHelp, TranslatesAWholeHelpPage) {
  const std::string page =
      "Copy local files, ZIB objects, or prefixes\n"
      "\n"
      "Usage: jov-zib-cli cp [OPTIONS] <SOURCE> <DESTINATION>\n"
      "\n"
      "Options:\n"
      "      --recursive  Recursive copy\n"
      "  -h, --help       Print help (see a summary with '-h')\n"
      "\n"
      "Language:\n"
      "  --language <en|zh>      Help output language, e.g. --help --language zh\n";
  const std::string expected =
      "复制本地文件、ZIB 对象或前缀\n"
      "\n"
      "用法: jov-zib-cli cp [OPTIONS] <SOURCE> <DESTINATION>\n"
      "\n"
      "Options:\n"
      "      --recursive  递归复制\n"
      "  -h, --help       显示帮助（使用 '-h' 查看摘要）\n"
      "\n"
      "Language:\n"
      "  --language <en|zh>      帮助输出语言，例如 --help --language zh\n";
  EXPECT_EQ(build_localized_help(page), expected);
  EXPECT_EQ(apply_zh_fixed_replacements(build_localized_help(page)).find("选项:\n"),
            expected.find("Options:\n"));
}

TEST(BuildLocalizedHelp, LeavesUnknownTextByteForByte) {
  const std::string samples[] = {
      "hello world, nothing to see\n\tindented\n",
      "中文文本 café naïve 😀 \u00a0",
      std::string("stray \xff\xfe bytes, truncated \xe4\xb8 and overlong \xc0\xaf end"),
      std::string("nul\0inside", 10),
      "\xe4",
  };
  for (const std::string& text : samples) EXPECT_EQ(build_localized_help(text), text);
}

TEST(BuildLocalizedHelp, FirstUseFromSeveralThreadsAgrees) {
  constexpr int kThreads = 8;
  const std::string input = "Usage: x\nCopy local files, ZIB objects, or prefixes\nRegion\n";
  const std::string expected = "用法: x\n复制本地文件、ZIB 对象或前缀\n区域\n";
  std::barrier start(kThreads);
  std::vector<std::string> results(kThreads);
  std::vector<const std::vector<ZhEntry>*> views(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      results[i] = build_localized_help(input);
      views[i] = &zh_dictionary();
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(results[i], expected);
    EXPECT_EQ(views[i], views[0]);
    EXPECT_EQ(views[i]->size(), zh_dictionary_in_list_order().size());
  }
}

}  // namespace
}  // namespace zib::uni
