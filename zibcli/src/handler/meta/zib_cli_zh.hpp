#pragma once

// Chinese prose for the compatibility set's own JSON records: whole English
// texts found in the set's table are replaced where the walk, led by the
// member names on its way down, says a string is prose. Identifiers, paths,
// enumeration values and examples never change.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zib::zibcli::handler {

// How the walk treats what lies below the current place.
enum class ZhWalkMode {
  Neutral,     // nothing here is translated; the walk goes on below
  Translate,   // a string here is translated
  Routing,     // string values of object members are translated
  Properties,  // the members of a schema's `properties`: parameter names, not keys
  Frozen,      // nothing below is translated
};

// Rewrites the value in place, starting in the neutral mode.
void localize_zib_cli_output(nlohmann::json& value);

void localize_zib_cli_value(nlohmann::json& value, ZhWalkMode mode);

// The Chinese text of a whole English text of the table; nothing when no
// row holds it (the comparison is exact, byte for byte).
std::optional<std::string_view> zib_cli_chinese_text(std::string_view english);

}  // namespace zib::zibcli::handler
