// The root pages of the object-storage and compatibility sets, compared
// byte for byte with the pages as written down, and the object-storage
// root describe.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "lib/root_describe.hpp"
#include "zh_help/zh_dictionary.hpp"
#include "lib/zh_pages.hpp"
#include "lib/zib_cli_root_help.hpp"
#include "lib/zib_root_help.hpp"

namespace zib::uni {
namespace {

// Opens the file in binary mode so that no line ending is translated, since the pages are compared
// byte for byte. A file that cannot be opened reads as empty text, which fails the expectation
// here with the file's name; the caller still goes on with the empty string.
std::string read_data(const std::string& name) {
  std::ifstream file(std::string(ENTRY_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

// Counts newline characters, not lines of text: "a\nb" gives 1, because the last line has no
// newline of its own.
std::size_t count_lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ZibRootPage, DedicatedAndUnifiedPrefixes) {
  EXPECT_EQ(zib_root_help_page("jov-zib-cli"), read_data("jov_zib_root_page.txt"));
  EXPECT_EQ(zib_root_help_page("jov-storage-uni-cli jov-zib"), read_data("jov_zib_root_page_unified.txt"));
  {
    // Any prefix but the program name puts the unified usage first.
    std::string page = zib_root_help_page("jov-zib");
    // The usage block names the unified program even though the prefix passed is the bare
    // "jov-zib", so it is not built from the prefix. The example and the closing line checked next
    // do carry the prefix as given.
    EXPECT_NE(page.find("Usage:\n  jov-storage-uni-cli jov-zib <command> [options]\n"
                        "  jov-zib-cli <command> [options]\n"),
              std::string::npos);
    EXPECT_NE(page.find("\n  jov-zib mb zib://mybucket\n"), std::string::npos);
    EXPECT_TRUE(page.ends_with("Run 'jov-zib doctor' for environment diagnostics.\n"));
  }
  std::string page = zib_root_help_page("");
  // An empty prefix still leaves the space that parts it from the command, so the two spaces of
  // indent become three before "mb".
  EXPECT_NE(page.find("\n   mb zib://mybucket\n"), std::string::npos);
  // The login example belongs to another program and takes no prefix, so its indent stays at two
  // spaces.
  EXPECT_NE(page.find("\n  jov login\n"), std::string::npos);
}

TEST(ZibCliRootPage, BuiltInTextAndItsPrefixRewrite) {
  const std::string page = read_data("zib_cli_root_page.txt");
  // The text built into the program and the data file must agree, and rendering with the program's
  // own name must return that text unchanged. An edit to one of them therefore needs the same edit
  // to the other.
  EXPECT_EQ(zib_cli_root_help_text(), page);
  EXPECT_EQ(render_zib_cli_root_help("zib-cli"), page);
  std::string rewritten = render_zib_cli_root_help("jov-storage-uni-cli zib");
  EXPECT_NE(rewritten.find("Usage:\n  jov-storage-uni-cli zib <command> [options]\n"
                           "  zib-cli <command> [options]\n"),
            std::string::npos);
  EXPECT_NE(rewritten.find("\n  jov-storage-uni-cli zib ls zib://mybucket/\n"), std::string::npos);
  EXPECT_TRUE(
      rewritten.ends_with("Run 'jov-storage-uni-cli zib doctor' for environment diagnostics.\n"));
  // The rewrite replaces words within the page; it may neither add nor drop a line, although the
  // usage block names two programs.
  EXPECT_EQ(count_lines(rewritten), count_lines(page));
}

TEST(ChineseRootPages, BlocksInOrderBeforeTheDictionary) {
  // The data file holds the Chinese page before the dictionary is applied. The expected page is
  // made by sending that source through build_localized_help with the set's own texts, so a change
  // in the dictionary alone does not call for a new data file.
  EXPECT_EQ(jov_zib_zh_root_page("jov-zib-cli"),
            build_localized_help(read_data("jov_zib_zh_root_page_source.txt"), jov_zib_own_zh_texts()));
  EXPECT_EQ(zib_cli_zh_root_page("zib-cli"), build_localized_help(read_data("zib_cli_zh_root_page_source.txt"),
                                                                 own_zh_texts(CommandSetKind::Compatibility)));
  std::string page = jov_zib_zh_root_page("jov-storage-uni-cli jov-zib");
  EXPECT_NE(page.find("用法:\n  jov-storage-uni-cli jov-zib <命令> [选项]\n"
                      "  jov-zib-cli <命令> [选项]\n\n"),
            std::string::npos);
}

TEST(ChineseRootPages, UmbrellaToolLines) {
  // The whole page goes through the dictionary, whose "Kelmor" entry
  // reaches the last tool line too.
  std::string page = render_umbrella_help_zh();
  // The expected lines go through the same dictionary as the page, so the check keeps holding when
  // an entry such as "Kelmor" is translated differently.
  EXPECT_NE(page.find(build_localized_help(
                "工具:\n"
                "  zib                    Morvane ZIB 高阶对象存储命令\n"
                "  jov-zib                 Horvanteel ZIB 高阶、低阶与工具命令\n"
                "  jov-kelmor              Kelmor 文件管理与工具命令\n\n")),
            std::string::npos)
      << page;
}

TEST(ObjectStorageRootDescribe, GroupsOfTheTopLevelTable) {
  nlohmann::json root = jov_zib_root_document();
  ASSERT_EQ(root["groups"].size(), 63u);
  // Index 62 is the last of the 63 groups, so this also pins the end of the table's order.
  EXPECT_EQ(root["groups"][62]["command"], "jov-zib doctor");
  EXPECT_TRUE(is_root_or_group_label("jov-zib"));
  EXPECT_TRUE(is_root_or_group_label("jov-zib bucket"));
  // A command with a capability row is not a group label.
  EXPECT_FALSE(is_root_or_group_label("jov-zib cp"));
  EXPECT_TRUE(is_root_or_group_label("jov-zib accelerator"));
  // A command below a group is no group label, and neither is an unknown name. The last check
  // takes a group that exists under "jov-zib" and asks for it under "zib", which has to be
  // refused.
  EXPECT_FALSE(is_root_or_group_label("jov-zib bucket head"));
  EXPECT_FALSE(is_root_or_group_label("jov-zib nosuch"));
  EXPECT_FALSE(is_root_or_group_label("zib bucket"));
}

}  // namespace
}  // namespace zib::uni
