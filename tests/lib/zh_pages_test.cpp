/*
 * Checks how the Chinese help text is put together, without starting a program. One test feeds
 * short pages to the step that adds a description heading, and the other two render whole pages
 * and search them for fixed pieces of text. The searched pieces include line breaks and column
 * padding, so a change of layout fails here as well as a change of wording.
 */
#include "lib/zh_pages.hpp"

#include <gtest/gtest.h>

namespace zib::uni {
namespace {

// A first paragraph counts as a heading only when the heading is all it holds: "用法:" alone is left
// as it is, while "用法: x y" is indented under "说明:". Text with no blank line comes back unchanged.
TEST(DescriptionHeading, AddedUnlessTheFirstParagraphIsAHeading) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"复制文件\n\n用法: x\n", "说明:\n  复制文件\n\n用法: x\n"},
      {"用法:\n\n选项:\n", "用法:\n\n选项:\n"},
      {"示例:\n\nx", "示例:\n\nx"},
      {"no blank line\n", "no blank line\n"},
      {"用法: x y\n\nz", "说明:\n  用法: x y\n\nz"},
  };
  for (const Case& c : cases) EXPECT_EQ(add_description_heading(c.in), c.out);
}

TEST(ZhPages, UmbrellaPageBlocksInOrder) {
  std::string page = render_umbrella_help_zh();
  EXPECT_EQ(page.rfind("Horvanteel", 0), 0u) << page;
  std::size_t usage = page.find("用法:\n  jov-storage-uni-cli zib <命令> [选项]\n");
  std::size_t tools = page.find("工具:\n  zib                    ");
  std::size_t options = page.find("常用选项:\n  -P, --profile <PROFILE>");
  std::size_t language = page.find("语言:\n  --language <en|zh>");
  // Each block must be found before the order is compared, since npos is the largest offset and
  // would pass as coming last.
  ASSERT_NE(usage, std::string::npos);
  ASSERT_NE(tools, std::string::npos);
  ASSERT_NE(options, std::string::npos);
  ASSERT_NE(language, std::string::npos);
  EXPECT_LT(usage, tools);
  EXPECT_LT(tools, options);
  EXPECT_LT(options, language);
  EXPECT_TRUE(page.ends_with("--help --language zh\n\n"));
}

TEST(ZhPages, DrivePageUsesThePrefixAndListsTheCatalogWithoutAuth) {
  std::string page = kelmor_zh_root_page("my-kelmor");
  EXPECT_NE(page.find("用法:\n  my-kelmor <命令> [选项]\n"), std::string::npos) << page;
  EXPECT_NE(page.find("\n  cp                     "), std::string::npos);
  EXPECT_NE(page.find("\n  doctor                 "), std::string::npos);
  // Three spaces after the name are enough to match, so a change of column width would hardly hide
  // an auth row.
  EXPECT_EQ(page.find("\n  auth   "), std::string::npos);
  EXPECT_TRUE(page.ends_with("查看命令详情：my-kelmor <命令> --help --language zh\n"));
}

}  // namespace
}  // namespace zib::uni
