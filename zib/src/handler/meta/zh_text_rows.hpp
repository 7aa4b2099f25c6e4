#pragma once

// The Chinese renderings of the object-storage catalog's prose, one row per
// whole English text.

#include <span>
#include <string_view>

namespace zib::jovzib::handler {

struct ZhTextRow {
  std::string_view english;
  std::string_view chinese;
};

std::span<const ZhTextRow> zib_catalog_zh_rows();

}  // namespace zib::jovzib::handler
