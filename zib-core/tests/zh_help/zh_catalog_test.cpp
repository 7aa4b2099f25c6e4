// The one Chinese catalog: each English text is listed once, and a table
// reads another Chinese text only where it has an own text for it.

#include "zh_help/zh_catalog.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>

namespace zib::uni {
namespace {

constexpr std::array<ZhTable, 7> kEveryZhTable = {
    kZhHelpPages,        kZhDriveOutput,          kZhObjectOutput,  kZhObjectCatalog,
    kZhObjectCoreGroups, kZhObjectAdvancedGroups, kZhCompatibility,
};

ZhTables every_zh_table() {
  ZhTables all = 0;
  for (ZhTable table : kEveryZhTable) all |= table;
  return all;
}

bool breaks_line(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::map<std::string_view, const ZhCatalogEntry*> catalog_by_english() {
  std::map<std::string_view, const ZhCatalogEntry*> found;
  for (const ZhCatalogEntry& entry : zh_catalog()) found.emplace(entry.english, &entry);
  return found;
}

TEST(ZhCatalog, ListsEachEnglishTextOnceWithOneChineseText) {
  std::set<std::string_view> seen;
  for (const ZhCatalogEntry& entry : zh_catalog()) {
    SCOPED_TRACE(std::string(entry.english));
    EXPECT_TRUE(seen.insert(entry.english).second) << "English text listed twice";
    EXPECT_FALSE(entry.english.empty());
    EXPECT_FALSE(entry.chinese.empty());
    EXPECT_FALSE(breaks_line(entry.english));
    EXPECT_FALSE(breaks_line(entry.chinese));
    EXPECT_NE(entry.english, entry.chinese);
    EXPECT_NE(entry.tables, 0) << "held by no table";
    EXPECT_EQ(entry.tables & ~every_zh_table(), 0) << "held by an unknown table";
  }
  EXPECT_GT(seen.size(), 1000u);
}

TEST(ZhCatalog, OwnTextsDifferFromTheCatalogAndAreGivenOncePerTable) {
  const auto catalog = catalog_by_english();
  std::set<std::pair<ZhTables, std::string_view>> given;
  for (const ZhOwnText& own : zh_own_texts()) {
    SCOPED_TRACE(std::string(own.text.english));
    EXPECT_TRUE(given.emplace(own.table, own.text.english).second) << "two own texts in one table";
    const auto entry = catalog.find(own.text.english);
    ASSERT_NE(entry, catalog.end()) << "own text of a text the catalog does not list";
    EXPECT_NE(entry->second->tables & own.table, 0) << "own text of a table that does not hold it";
    EXPECT_NE(entry->second->chinese, own.text.chinese) << "own text repeats the catalog's";
    EXPECT_FALSE(own.text.chinese.empty());
    EXPECT_FALSE(breaks_line(own.text.chinese));
  }
}

// No English text has two Chinese texts within any table or any union of
// tables a set reads, with or without that set's own texts.
TEST(ZhCatalog, NoViewGivesAnEnglishTextTwoTranslations) {
  for (ZhTables tables = 1; tables <= every_zh_table(); ++tables) {
    for (ZhTables own : {ZhTables{0}, tables}) {
      std::map<std::string_view, std::string_view> chinese;
      for (const ZhEntry& row : zh_catalog_rows(tables, own)) {
        EXPECT_TRUE(chinese.emplace(row.english, row.chinese).second)
            << "\"" << row.english << "\" twice in tables " << int(tables);
      }
    }
  }
}

TEST(ZhCatalog, RowsFollowTheCatalogAndTakeOwnTextsOnlyWhenAsked) {
  const auto catalog = catalog_by_english();
  for (ZhTable table : kEveryZhTable) {
    SCOPED_TRACE(int(table));
    std::size_t held = 0;
    for (const ZhCatalogEntry& entry : zh_catalog()) held += (entry.tables & table) != 0;
    const std::vector<ZhEntry> shared = zh_catalog_rows(table);
    const std::vector<ZhEntry> own = zh_catalog_rows(table, table);
    ASSERT_EQ(shared.size(), held);
    ASSERT_EQ(own.size(), held);
    for (std::size_t i = 0; i < held; ++i) {
      EXPECT_EQ(shared[i].english, own[i].english);
      EXPECT_EQ(shared[i].chinese, catalog.at(shared[i].english)->chinese);
      if (i > 0) {
        EXPECT_LT(catalog.at(shared[i - 1].english), catalog.at(shared[i].english)) << "catalog order";
      }
    }
  }
  for (const ZhOwnText& own : zh_own_texts()) {
    auto chinese_in = [&](ZhTables tables, ZhTables own_of) {
      for (const ZhEntry& row : zh_catalog_rows(tables, own_of)) {
        if (row.english == own.text.english) return row.chinese;
      }
      return std::string_view{};
    };
    EXPECT_EQ(chinese_in(own.table, own.table), own.text.chinese);
    EXPECT_EQ(chinese_in(own.table, 0), catalog.at(own.text.english)->chinese);
    EXPECT_EQ(chinese_in(every_zh_table(), own.table), own.text.chinese);
  }
}

}  // namespace
}  // namespace zib::uni
