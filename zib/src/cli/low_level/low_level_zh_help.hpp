#pragma once

// The Chinese forms of the low-level groups' help texts: group abouts,
// action abouts and option helps. The Chinese help pages and the set's
// Chinese output take them from here.

#include <span>

#include "zh_help/zh_dictionary.hpp"

namespace zib::jovzib::cli {

// The core and bucket-configuration groups' rows, in table order; every
// English text is distinct.
std::span<const uni::ZhEntry> core_group_zh_rows();

// The advanced groups' rows (their abouts, action abouts and the generic
// option helps), in table order. Their Chinese texts are the groups' own
// and stand before the shared help dictionary's. A text both lists hold
// has the same Chinese in each.
std::span<const uni::ZhEntry> advanced_zh_rows();

}  // namespace zib::jovzib::cli
