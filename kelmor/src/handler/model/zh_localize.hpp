#pragma once

// The Chinese localisation of drive JSON output: prose strings are replaced
// from the drive set's English-to-Chinese table, while keys, identifiers,
// command lines and every text the table does not hold stay unchanged.

#include <nlohmann/json_fwd.hpp>

#include "zh_help/localize_walk.hpp"

namespace zib::kelmor::handler {

// Which members of drive output hold prose, and the drive set's rows.
const uni::ZhWalkTable& kelmor_zh_walk_table();

// Walks `value` in place with the drive set's table. Never fails.
void localize_kelmor_output(nlohmann::json& value);

}  // namespace zib::kelmor::handler
