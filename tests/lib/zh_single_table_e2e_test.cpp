// The Chinese help pages and describe records of the built programs show
// the command's own Chinese texts, each English text translated one way
// only, and a help page has a single examples block.

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testkit/binary_runner/binary_runner.hpp"

namespace zib::uni::zh_single_table_e2e {
namespace {

using testkit::Executable;
using Texts = std::vector<std::string>;

// One page to ask for and what to look for in it. The texts in absent are other wordings of the
// same entries, or English left untranslated, so a page that mixes two translations fails even
// when the right one is there too.
struct Row {
  const char* what;
  Executable program;
  std::vector<std::string> args;
  Texts shown;
  Texts absent = {};
};

// Matches do not overlap, as the search goes on after the end of the last one. The part must not
// be empty, because the step forward is its size.
std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

const std::vector<Row>& rows() {
  static const std::vector<Row> kRows = {
      {"object group: its about and the actions' own one-line helps",
       Executable::JovZibCli,
       {"object", "--help", "--language", "zh"},
       {"Object 核心 API", "示例:", "获取对象 stat 信息", "创建对象硬链接", "获取符号链接目标", "创建符号链接"},
       {"对象核心 API", "获取对象统计信息", "创建指向对象的硬链接", "软链接"}},
      {"object copy: the data id option",
       Executable::JovZibCli,
       {"object", "copy", "--help", "--language", "zh"},
       {"Data ID（x-data-id）"},
       {"数据 ID（x-data-id）"}},
      {"object create-symlink: the key and target bucket options",
       Executable::JovZibCli,
       {"object", "create-symlink", "--help", "--language", "zh"},
       {"符号链接 key", "目标 Bucket（如果不同）"},
       {"软链接", "（如不同）"}},
      {"cp: storage class and ACL options, one examples block",
       Executable::JovZibCli,
       {"cp", "--help", "--language", "zh"},
       {"示例:",
        "jov-zib 上传和 ZIB 到 ZIB 复制使用的存储类型。QavrZIB zib 上传不支持创建时覆盖。可选值：STANDARD、IA、"
        "ARCHIVE_FR、INTELLIGENT_TIERING、COLD_ARCHIVE、ARCHIVE、DEEP_COLD_ARCHIVE",
        "ZIB 上传/复制的目标对象 ACL。允许值：private、public-read、public-read-write、authenticated-read、"
        "bucket-owner-read、bucket-owner-full-control、bucket-owner-entrusted、default"},
       {"上传及 ZIB 到 ZIB 复制", "Examples:"}},
      {"du: one examples block",
       Executable::JovZibCli,
       {"du", "--help", "--language", "zh"},
       {"示例:"},
       {"Examples:"}},
      // The drive help is given its own text for crt, the drive output another.
      {"drive root page: the help's own texts",
       Executable::JovKelmorCli,
       {"--help", "--language", "zh"},
       {"  crt                    创建实例或空间\n", "  rm                     删除文件、文件夹，或递归清空 Space\n"},
       {"创建 Instance 或 Space"}},
      {"drive crt describe: the output's own text",
       Executable::JovKelmorCli,
       {"crt", "--describe", "--language", "zh"},
       {"\"description\": \"创建 Instance 或 Space\""},
       {"创建实例或空间\""}},
      {"drive ls: a text only the drive table holds",
       Executable::JovKelmorCli,
       {"ls", "--help", "--language", "zh"},
       {"上一次列举返回的分页标记"},
       {"Pagination marker"}},
      {"compatibility root page: its own table's texts",
       Executable::ZibCli,
       {"--help", "--language", "zh"},
       {"  mv                     通过复制加删除源端来移动文件或对象\n"},
       {"Move files or objects"}},
  };
  return kRows;
}

// The last check allows no examples block at all, since not each of these outputs has one; it only
// rules out a second.
TEST(ZhSingleTableE2E, ChinesePagesShowTheCommandsOwnTexts) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    const testkit::CliRun run = testkit::run_cli(row.program, row.args);
    ASSERT_EQ(run.exit_code, 0) << run.stderr_data;
    const std::string& page = run.stdout_data;
    for (const std::string& text : row.shown) EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << page;
    for (const std::string& text : row.absent) EXPECT_EQ(page.find(text), std::string::npos) << text << "\n" << page;
    EXPECT_LE(occurrences(page, "示例:"), 1u) << page;
  }
}

// The command words a help page lists as "  name  text" lines (all of them
// on a root page, those under "Commands:" below it), "help" left out.
std::vector<std::string> listed_commands(const std::string& page, bool root) {
  // The result keeps the order of the page and may hold repeated names, or words that are no
  // commands; the caller sorts these out. A page without a "Commands:" section gives an empty
  // list.
  std::vector<std::string> names;
  std::size_t start = 0;
  if (!root) {
    const std::size_t section = page.find("\nCommands:\n");
    if (section == std::string::npos) return names;
    // 11 is the length of "\nCommands:\n", so reading starts on the first line below the heading.
    start = section + 11;
  }
  while (start < page.size()) {
    // A last line without a line break ends at the page's size; start then moves past the size and
    // the loop stops.
    const std::size_t end = std::min(page.find('\n', start), page.size());
    const std::string line = page.substr(start, end - start);
    start = end + 1;
    // Below the root the first blank line closes the command section. On a root page, blank lines
    // only separate groups and reading goes on.
    if (line.empty() && !root) break;
    // Exactly two spaces of indent mark an entry. Deeper lines are wrapped text, and a dash in the
    // third place is an option.
    if (line.size() < 3 || line[0] != ' ' || line[1] != ' ' || line[2] == ' ' || line[2] == '-') continue;
    // For "  ls   text" the next space is at 4, which leaves two characters, "ls". A line with no
    // further space gives npos, and substr then stops at the line's end.
    const std::string name = line.substr(2, line.find(' ', 2) - 2);
    if (name != "help" && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz-") == std::string::npos) {
      names.push_back(name);
    }
  }
  return names;
}

// Every help page of the three programs: the Chinese page has as many
// examples blocks as the English one, and none is left in English.
TEST(ZhSingleTableE2E, EveryChineseHelpPageHasTheEnglishPagesExamplesBlocks) {
  for (Executable program : {Executable::JovZibCli, Executable::ZibCli, Executable::JovKelmorCli}) {
    SCOPED_TRACE(std::string(testkit::executable_name(program)));
    const testkit::CliRun root = testkit::run_cli(program, {"--help"});
    ASSERT_EQ(root.exit_code, 0) << root.stderr_data;
    std::vector<std::vector<std::string>> level;
    // A name listed in more than one place on the root page is walked once.
    std::set<std::string> seen;
    for (const std::string& name : listed_commands(root.stdout_data, true)) {
      if (seen.insert(name).second) level.push_back({name});
    }
    std::size_t pages = 0;
    // One level of the command tree at a time, its pages asked for side by
    // side.
    while (!level.empty()) {
      std::vector<std::vector<std::string>> english_lines;
      for (const std::vector<std::string>& path : level) {
        english_lines.push_back(path);
        english_lines.back().push_back("--help");
      }
      const std::vector<testkit::CliRun> english_pages = testkit::run_cli_each(program, english_lines);
      std::vector<std::vector<std::string>> shown;
      std::vector<std::vector<std::string>> chinese_lines;
      // Points into english_pages, which is not changed and lives until the end of this round. The
      // three lists grow together, so index i means the same command in each of them and in
      // chinese_pages.
      std::vector<const testkit::CliRun*> english_of;
      for (std::size_t i = 0; i < level.size(); ++i) {
        // A word that listed_commands took for a command by mistake has no help page, so a failing
        // English run is skipped and not reported.
        if (english_pages[i].exit_code != 0) continue;
        shown.push_back(level[i]);
        chinese_lines.push_back(english_lines[i]);
        chinese_lines.back().insert(chinese_lines.back().end(), {"--language", "zh"});
        english_of.push_back(&english_pages[i]);
      }
      const std::vector<testkit::CliRun> chinese_pages = testkit::run_cli_each(program, chinese_lines);
      std::vector<std::vector<std::string>> next_level;
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const std::vector<std::string>& path = shown[i];
        const testkit::CliRun& english = *english_of[i];
        const testkit::CliRun& chinese = chinese_pages[i];
        std::string words;
        for (const std::string& word : path) words += " " + word;
        ASSERT_EQ(chinese.exit_code, 0) << words << chinese.stderr_data;
        // The line breaks on both sides count only headings that stand on a line of their own. The
        // next check is wider and finds the English word anywhere on the Chinese page.
        EXPECT_EQ(occurrences(chinese.stdout_data, "\n示例:\n"), occurrences(english.stdout_data, "\nExamples:\n"))
            << words;
        EXPECT_EQ(occurrences(chinese.stdout_data, "Examples:"), 0u) << words;
        ++pages;
        // Pages of up to three command words are checked; those with three are not searched for
        // further names.
        if (path.size() < 3) {
          // Names are read from the English page because listed_commands looks for the English
          // heading "Commands:".
          for (const std::string& name : listed_commands(english.stdout_data, false)) {
            std::vector<std::string> next = path;
            next.push_back(name);
            next_level.push_back(std::move(next));
          }
        }
      }
      level = std::move(next_level);
    }
    // Were the root page's layout to change so that no names are found, the walk would check
    // nothing and pass; this minimum makes that fail.
    EXPECT_GT(pages, 10u);
  }
}

}  // namespace
}  // namespace zib::uni::zh_single_table_e2e
