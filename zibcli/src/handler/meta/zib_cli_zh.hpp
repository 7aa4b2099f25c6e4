#pragma once

// Chinese prose for the compatibility set's own JSON records: whole English
// texts found in the set's table are replaced where the walk, led by the
// member names on its way down, says a string is prose. Identifiers, paths,
// enumeration values and examples never change.

#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "zh_help/localize_walk.hpp"

namespace zib::zibcli::handler {

// Which members of the set's records hold prose, and the set's rows.
const uni::ZhWalkTable& zib_cli_zh_walk_table();

// The set's rows (its view of the one catalog), in catalog order; every
// English text is distinct.
std::span<const uni::ZhEntry> zib_cli_zh_rows();

// Rewrites the value in place.
void localize_zib_cli_output(nlohmann::json& value);

// The Chinese text of a whole English text of the table; nothing when no
// row holds it (the comparison is exact, byte for byte).
std::optional<std::string_view> zib_cli_chinese_text(std::string_view english);

}  // namespace zib::zibcli::handler
