#include "zh_help/zh_fixed_replacements.hpp"

#include <gtest/gtest.h>

namespace zib::uni {
namespace {

TEST(ZhFixedReplacements, ReplacesEachHeadingAndStockLine) {
  struct Case {
    std::string_view input;
    std::string_view expected;
  };
  const Case cases[] = {
      {"Usage: zib-cli ls", "用法: zib-cli ls"},
      {"Arguments:", "参数:"},
      {"Options:", "选项:"},
      {"Commands:", "命令:"},
      {"Language:", "语言:"},
      {"Examples:", "示例:"},
      {"Install examples:", "安装示例:"},
      {"Supported KEY values:", "支持的 KEY 值:"},
      {"MCP usage:", "MCP 用法:"},
      {"Notes:", "备注:"},
      {"Possible values:", "可选值:"},
      // The long help line is replaced whole, before the short "Print help".
      {"  -h, --help  Print help (see a summary with '-h')",
       "  -h, --help  显示帮助（使用 '-h' 查看摘要）"},
      {"Print this message or the help of the given subcommand(s)", "显示此消息或指定子命令的帮助"},
      {"Help output language, e.g. --help --language zh", "帮助输出语言，例如 --help --language zh"},
      {"Help output language, e.g. --help --help-language zh",
       "帮助输出语言，例如 --help --help-language zh"},
      {"  -h, --help  Print help", "  -h, --help  显示帮助"},
      {"Print help (see more with '--help')", "显示帮助 (see more with '--help')"},
      {"  -V, --version  Print version", "  -V, --version  显示版本"},
      {"[default: groups] [env: ZIB_REGION=] [possible values: a, b]",
       "[默认: groups] [环境变量: ZIB_REGION=] [可选值: a, b]"},
  };
  for (const Case& c : cases) EXPECT_EQ(apply_zh_fixed_replacements(c.input), c.expected) << c.input;
}

TEST(ZhFixedReplacements, ReplacesEveryOccurrenceAndNothingElse) {
  EXPECT_EQ(apply_zh_fixed_replacements("Usage: a\nUsage: b\nUsage:"), "用法: a\n用法: b\n用法:");
  EXPECT_EQ(apply_zh_fixed_replacements("usage: OPTIONS: 中文 \xff"), "usage: OPTIONS: 中文 \xff");
  EXPECT_EQ(apply_zh_fixed_replacements(""), "");
}

}  // namespace
}  // namespace zib::uni
