// Every English text has one Chinese text in each set's help and in each
// set's output, all read from the one catalog; two of them differ only where
// a set is given an own text.

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "kelmor/src/handler/model/zh_localize.hpp"
#include "lib/zh_pages.hpp"
#include "zh_help/zh_catalog.hpp"
#include "zh_help/zh_dictionary.hpp"
#include "zib/src/handler/localize/localize.hpp"
#include "zibcli/src/handler/meta/zib_cli_zh.hpp"

namespace zib::uni {
namespace {

// The rows one set reads in one place, either its help or its output, with the label that failures
// print.
struct ZhSetView {
  std::string_view name;
  std::vector<ZhEntry> rows;
};

// The set's own texts and the shared dictionary are joined, and neither replaces the other. An
// English text that is in both with different Chinese therefore shows up as two texts in the first
// test.
std::vector<ZhEntry> help_rows_of(CommandSetKind set) {
  const std::span<const ZhEntry> own = own_zh_texts(set);
  std::vector<ZhEntry> rows(own.begin(), own.end());
  const std::span<const ZhEntry> shared = zh_dictionary_in_list_order();
  rows.insert(rows.end(), shared.begin(), shared.end());
  return rows;
}

std::vector<ZhEntry> rows_of(std::span<const ZhEntry> texts) { return {texts.begin(), texts.end()}; }

// Help views are built from the catalog's functions, output views from the table each handler
// really walks, so the tests also compare what the handlers use with what the help uses.
std::vector<ZhSetView> every_set_view() {
  return {
      {"umbrella help", help_rows_of(CommandSetKind::Umbrella)},
      {"drive help", help_rows_of(CommandSetKind::Drive)},
      {"object-storage help", help_rows_of(CommandSetKind::ObjectStorage)},
      {"compatibility help", help_rows_of(CommandSetKind::Compatibility)},
      {"drive output", rows_of(kelmor::handler::kelmor_zh_walk_table().texts)},
      {"object-storage output", rows_of(jovzib::handler::zib_zh_walk_table().texts)},
      {"compatibility output", rows_of(zibcli::handler::zib_cli_zh_walk_table().texts)},
  };
}

TEST(ZhSingleTable, NoEnglishTextHasTwoChineseTextsInOneSet) {
  for (const ZhSetView& view : every_set_view()) {
    std::map<std::string_view, std::set<std::string_view>> chinese_by_english;
    // The inner set merges equal texts, so a row that is merely repeated passes; only a second,
    // different Chinese text makes the size 2.
    for (const ZhEntry& row : view.rows) chinese_by_english[row.english].insert(row.chinese);
    for (const auto& [english, chinese] : chinese_by_english) {
      EXPECT_EQ(chinese.size(), 1u) << "\"" << english << "\" has " << chinese.size() << " Chinese texts in "
                                    << view.name;
    }
  }
}

// Groups the rows of all views by English text, then by Chinese text, keeping the labels of the
// views that show each one. A text with two Chinese forms, one in a help view and one in an output
// view, is reported with both forms and their places.
TEST(ZhSingleTable, SetsDifferOnlyWhereOneIsGivenAnOwnText) {
  std::set<std::string_view> own_english;
  // The exemption goes by the English text alone: an own text given to one set excuses a
  // difference between any of the views.
  for (const ZhOwnText& own : zh_own_texts()) own_english.insert(own.text.english);
  std::map<std::string_view, std::map<std::string_view, std::set<std::string_view>>> views_by_text;
  for (const ZhSetView& view : every_set_view()) {
    for (const ZhEntry& row : view.rows) views_by_text[row.english][row.chinese].insert(view.name);
  }
  for (const auto& [english, chinese] : views_by_text) {
    if (chinese.size() < 2 || own_english.contains(english)) continue;
    std::string found;
    for (const auto& [text, views] : chinese) {
      found += "\n  \"" + std::string(text) + "\" in";
      for (std::string_view view : views) found += " [" + std::string(view) + "]";
    }
    // ADD_FAILURE does not end the test, so one run lists all the differing texts.
    ADD_FAILURE() << "\"" << english << "\" reads differently with no own text:" << found;
  }
}

}  // namespace
}  // namespace zib::uni
