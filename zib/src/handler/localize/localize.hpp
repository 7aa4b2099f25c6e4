#pragma once

// Chinese output of the object-storage set: whole prose strings that equal
// a row of the set's English-to-Chinese table are replaced, below the keys
// that hold prose; identifiers, commands, paths and values stay.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "zh_help/localize_walk.hpp"

namespace zib::jovzib::handler {

// Which members of the set's output hold prose, and the set's rows.
const uni::ZhWalkTable& zib_zh_walk_table();

// Rewrites the English prose strings of a printed value into Chinese, in
// place.
void localize_zib_output(nlohmann::json& value);

// Texts that are never replaced (the empty text, header names, URI forms).
bool is_untranslatable_text(std::string_view text);

// The Chinese text of a whole English text, from the set's view of the
// catalog: its own output texts, the command catalog's prose, the help
// pages' texts and the low-level groups'; nothing for an untranslatable
// text or when none holds it.
std::optional<std::string_view> zib_chinese_text(std::string_view english);

}  // namespace zib::jovzib::handler
