/*
 * Builds a table's rows by filtering the shared catalog by its bit mask and swapping in an own
 * Chinese text where one exists.
 */
#include "zh_help/zh_catalog.hpp"

#include <optional>

namespace zib::uni {
namespace {

std::optional<std::string_view> own_text(std::string_view english, ZhTables own) {
  // An empty mask can match no own text, so the scan is skipped.
  if (own == 0) return std::nullopt;
  for (const ZhOwnText& entry : zh_own_texts()) {
    if ((entry.table & own) != 0 && entry.text.english == english) return entry.text.chinese;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ZhEntry> zh_catalog_rows(ZhTables tables, ZhTables own) {
  std::vector<ZhEntry> rows;
  for (const ZhCatalogEntry& entry : zh_catalog()) {
    if ((entry.tables & tables) == 0) continue;
    rows.push_back({entry.english, own_text(entry.english, own).value_or(entry.chinese)});
  }
  return rows;
}

}  // namespace zib::uni
