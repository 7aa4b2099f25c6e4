#pragma once

// The Chinese renderings of the object-storage catalog's prose, one row per
// whole English text.

#include <span>
#include <string_view>

#include "zh_help/zh_dictionary.hpp"

namespace zib::jovzib::handler {

using ZhTextRow = uni::ZhEntry;

std::span<const ZhTextRow> zib_catalog_zh_rows();

}  // namespace zib::jovzib::handler
