#pragma once

// The one English-to-Chinese catalog. Each English text is listed once with
// its Chinese text and the tables that hold it: the help dictionary, which
// every set's help pages read, and the tables behind each set's help pages
// and JSON output. A table reads the catalog's Chinese text, except where
// its set is given another text for the same English (an own text).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "zh_help/zh_dictionary.hpp"

namespace zib::uni {

// A set of tables, one bit per table.
using ZhTables = std::uint8_t;

enum ZhTable : ZhTables {
  kZhHelpPages = 1U << 0,             // the help dictionary of every set's help pages
  kZhDriveOutput = 1U << 1,           // the drive set's output table
  kZhObjectOutput = 1U << 2,          // the object-storage set's own output texts
  kZhObjectCatalog = 1U << 3,         // the object-storage command catalog's prose
  kZhObjectCoreGroups = 1U << 4,      // the low-level core and bucket-configuration groups
  kZhObjectAdvancedGroups = 1U << 5,  // the low-level advanced groups
  kZhCompatibility = 1U << 6,         // the compatibility set's table
};

struct ZhCatalogEntry {
  std::string_view english;
  std::string_view chinese;
  ZhTables tables;
};

// A table's own Chinese text for an English text of the catalog.
struct ZhOwnText {
  ZhTable table;
  ZhEntry text;
};

// Every entry, in catalog order; no English text occurs twice.
std::span<const ZhCatalogEntry> zh_catalog();

// The own texts; at most one per table and English text.
std::span<const ZhOwnText> zh_own_texts();

// The entries that any of `tables` holds, in catalog order, each English
// text once. Where a table of `own` has an own text for an entry, the row
// carries it instead of the catalog's.
std::vector<ZhEntry> zh_catalog_rows(ZhTables tables, ZhTables own = 0);

}  // namespace zib::uni
