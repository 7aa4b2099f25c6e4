#pragma once

// The compatibility set's Chinese texts: the lookup of an English text and
// the walk that rewrites the prose of a JSON value in place. The skill packs
// and the api metadata call these when Chinese is asked for.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zib::zibcli::handler {

// The Chinese text of an English text of the set's table, matched whole and
// byte for byte.
std::optional<std::string_view> zib_cli_zh_text(std::string_view english);

// Replaces the prose strings of `value` (descriptions and the like) by their
// Chinese texts; identifiers, paths and examples stay as they are.
void localize_zib_cli_output(nlohmann::json& value);

}  // namespace zib::zibcli::handler
