#pragma once

// Chinese output of the object-storage set: whole prose strings that equal
// a row of the built-in English-to-Chinese tables are replaced, below the
// keys that hold prose; identifiers, commands, paths and values stay.

#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zib::jovzib::handler {

// Rewrites the English prose strings of a printed value into Chinese, in
// place, walking from the root with translation off.
void localize_zib_output(nlohmann::json& value);

// The recursive step: `key` is the member that holds the value.
void localize_zib_value(nlohmann::json& value, std::string_view key, bool translate);

// Texts that are never replaced (the empty text, header names, URI forms).
bool is_untranslatable_text(std::string_view text);

// The Chinese text of a whole English text, from the text table first and
// the group table second; nothing when neither holds it.
std::optional<std::string_view> zib_chinese_text(std::string_view english);

}  // namespace zib::jovzib::handler
