// Every English text has one Chinese text, whichever table holds it: the
// shared help dictionary and the tables of the three command sets are read
// together, and no English text may map to two different Chinese texts.

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "kelmor/src/handler/model/zh_translations.hpp"
#include "zh_help/zh_dictionary.hpp"
#include "zib/src/cli/low_level/low_level_zh_help.hpp"
#include "zib/src/handler/localize/localize.hpp"
#include "zibcli/src/handler/meta/zib_cli_zh.hpp"

namespace zib::uni {
namespace {

struct NamedTable {
  std::string_view name;
  std::span<const ZhEntry> rows;
};

std::vector<NamedTable> every_table() {
  std::vector<NamedTable> tables = {
      {"help dictionary", zh_dictionary_in_list_order()},
      {"object-storage core groups", jovzib::cli::core_group_zh_rows()},
      {"object-storage advanced groups", jovzib::cli::advanced_zh_rows()},
      {"drive output", kelmor::handler::kelmor_zh_translations()},
  };
  for (std::span<const ZhEntry> rows : jovzib::handler::zib_zh_walk_table().texts) {
    tables.push_back({"object-storage output", rows});
  }
  for (std::span<const ZhEntry> rows : zibcli::handler::zib_cli_zh_walk_table().texts) {
    tables.push_back({"compatibility output", rows});
  }
  return tables;
}

// English texts for which two parts of the system are each given their own
// Chinese text: the drive help page and the drive output, or the drive and
// compatibility outputs. Each stays as given; remove a line once the two
// agree.
const std::set<std::string_view> kTwoGivenTexts = {
    "Create an instance or space",
    "Allow overwrite/delete operations without interactive confirmation",
    "Execute the CLI command; false returns a plan only",
};

TEST(ZhSingleTable, NoEnglishTextHasTwoChineseTexts) {
  std::map<std::string_view, std::map<std::string_view, std::set<std::string_view>>> chinese_by_english;
  for (const NamedTable& table : every_table()) {
    for (const ZhEntry& row : table.rows) chinese_by_english[row.english][row.chinese].insert(table.name);
  }
  for (const auto& [english, chinese] : chinese_by_english) {
    if (chinese.size() < 2 || kTwoGivenTexts.contains(english)) continue;
    std::string found;
    for (const auto& [text, tables] : chinese) {
      found += "\n  \"" + std::string(text) + "\" in";
      for (std::string_view table : tables) found += " [" + std::string(table) + "]";
    }
    ADD_FAILURE() << "\"" << english << "\" has " << chinese.size() << " Chinese texts:" << found;
  }
}

TEST(ZhSingleTable, TheKnownTwoGivenTextsStillDiffer) {
  // A line of the list that no longer differs is removed from it.
  std::map<std::string_view, std::set<std::string_view>> chinese_by_english;
  for (const NamedTable& table : every_table()) {
    for (const ZhEntry& row : table.rows) chinese_by_english[row.english].insert(row.chinese);
  }
  for (std::string_view english : kTwoGivenTexts) EXPECT_GE(chinese_by_english[english].size(), 2u) << english;
}

}  // namespace
}  // namespace zib::uni
