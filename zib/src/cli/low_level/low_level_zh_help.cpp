// The low-level groups' views of the one Chinese catalog.

#include "zib/src/cli/low_level/low_level_zh_help.hpp"

#include <vector>

#include "zh_help/zh_catalog.hpp"

namespace zib::jovzib::cli {

std::span<const uni::ZhEntry> core_group_zh_rows() {
  static const std::vector<uni::ZhEntry> rows = uni::zh_catalog_rows(uni::kZhObjectCoreGroups);
  return rows;
}

std::span<const uni::ZhEntry> advanced_zh_rows() {
  static const std::vector<uni::ZhEntry> rows = uni::zh_catalog_rows(uni::kZhObjectAdvancedGroups);
  return rows;
}

}  // namespace zib::jovzib::cli
