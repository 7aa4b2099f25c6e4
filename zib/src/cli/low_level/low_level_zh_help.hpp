#pragma once

// The Chinese forms of the low-level groups' help texts (group abouts,
// action abouts and option helps): the groups' rows of the one catalog,
// which the Chinese help pages read before the help dictionary.

#include <span>

#include "zh_help/zh_dictionary.hpp"

namespace zib::jovzib::cli {

// The core and bucket-configuration groups' rows, in catalog order; every
// English text is distinct.
std::span<const uni::ZhEntry> core_group_zh_rows();

// The advanced groups' rows (their abouts, action abouts and the generic
// option helps), in catalog order. A text both lists hold has the same
// Chinese in each.
std::span<const uni::ZhEntry> advanced_zh_rows();

}  // namespace zib::jovzib::cli
