#include "zh_help/zh_fixed_replacements.hpp"

#include <gtest/gtest.h>

#include "zh_help/zh_dictionary.hpp"

namespace zib::uni {
namespace {

TEST(ZhFixedReplacements, ReplacesEachHeadingAndStockLine) {
  struct Case {
    std::string_view input;
    std::string_view expected;
  };
  const Case cases[] = {
      {"Arguments:", "参数:"},
      {"Options:", "选项:"},
      {"Commands:", "命令:"},
      {"Language:", "语言:"},
      {"Examples:", "示例:"},
      {"Possible values:", "可选值:"},
      {"Help output language, e.g. --help --language zh", "帮助输出语言，例如 --help --language zh"},
      {"Help output language, e.g. --help --help-language zh",
       "帮助输出语言，例如 --help --help-language zh"},
      {"  -h, --help  Print help", "  -h, --help  显示帮助"},
      {"Print help (see more with '--help')", "显示帮助 (see more with '--help')"},
      {"[default: groups] [env: ZIB_REGION=] [possible values: a, b]",
       "[默认: groups] [环境变量: ZIB_REGION=] [可选值: a, b]"},
  };
  for (const Case& c : cases) EXPECT_EQ(apply_zh_fixed_replacements(c.input), c.expected) << c.input;
}

// The fixed pass runs after the dictionary pass and after the help rewrite,
// which appends the "Language:" and "Examples:" sections. Its other texts
// are ones the dictionary leaves in place, and the stock texts the
// dictionary holds itself come out Chinese from the dictionary alone.
TEST(ZhFixedReplacements, WorkOnlyWhereTheDictionaryLeavesEnglish) {
  // The appended headings are the fixed pass's alone: a heading the
  // dictionary translated first would hide the section from the rewrite,
  // which would then append it a second time.
  for (std::string_view english : {"Arguments:", "Options:", "Commands:", "Language:", "Examples:", "Possible values:", "Help output language, e.g. --help --language zh",
                                   "Help output language, e.g. --help --help-language zh", "Print help",
                                   "[default:", "[env:", "[possible values:"}) {
    EXPECT_EQ(build_localized_help(english), english);
    EXPECT_NE(apply_zh_fixed_replacements(build_localized_help(english)), english);
  }
  for (std::string_view english :
       {"Usage:", "Install examples:", "Supported KEY values:", "MCP usage:", "Notes:",
        "Print help (see a summary with '-h')", "Print this message or the help of the given subcommand(s)",
        "Print version"}) {
    const std::string chinese = build_localized_help(english);
    EXPECT_NE(chinese, english);
    EXPECT_EQ(apply_zh_fixed_replacements(chinese), chinese) << english;
  }
}

TEST(ZhFixedReplacements, ReplacesEveryOccurrenceAndNothingElse) {
  EXPECT_EQ(apply_zh_fixed_replacements("Options: a\nOptions: b\nOptions:"), "选项: a\n选项: b\n选项:");
  EXPECT_EQ(apply_zh_fixed_replacements("usage: OPTIONS: 中文 \xff"), "usage: OPTIONS: 中文 \xff");
  EXPECT_EQ(apply_zh_fixed_replacements(""), "");
}

}  // namespace
}  // namespace zib::uni
