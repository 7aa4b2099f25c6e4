/*
 * Serves the drive set's translation rows from a list built once on first call; single lookups go
 * through the walk table instead, whose rows also cover the help pages.
 */
#include "kelmor/src/handler/model/zh_translations.hpp"

#include <vector>

#include "kelmor/src/handler/model/zh_localize.hpp"
#include "zh_help/zh_catalog.hpp"

namespace zib::kelmor::handler {

std::span<const KelmorZhTranslation> kelmor_zh_translations() {
  static const std::vector<KelmorZhTranslation> rows = uni::zh_catalog_rows(uni::kZhDriveOutput, uni::kZhDriveOutput);
  return rows;
}

std::optional<std::string_view> kelmor_zh_translation(std::string_view english) {
  return uni::zh_table_text(kelmor_zh_walk_table(), english);
}

}  // namespace zib::kelmor::handler
