#pragma once

// Reading and writing JSON text. One strict reader serves every record that
// comes from a service or a file; the writer never fails.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/expected.hpp"
#include "platform/json/json_error.hpp"

namespace zib::platform {

// Objects deeper than this are refused by the readers, so that no later walk
// over a parsed value can exhaust the stack.
inline constexpr std::size_t kMaxJsonNesting = 512;

// Parses one JSON value that must fill the whole text (white space around it
// is allowed). Refuses syntax errors, invalid UTF-8, a key given twice in one
// object (at any depth), numbers outside the range of a double and nesting
// deeper than kMaxJsonNesting. Never throws. Members are kept in ascending
// byte order of their keys.
Expected<nlohmann::json, JsonError> parse_json_strict(std::string_view text);

// The same reader, keeping members in the order of the text.
Expected<nlohmann::ordered_json, JsonError> parse_ordered_json_strict(std::string_view text);

// The JSON text of a value: compact for indent -1, else pretty-printed with
// `indent` spaces per level. Strings are written as UTF-8 (not \u-escaped);
// ill-formed UTF-8 in strings and keys becomes U+FFFD. Never throws.
std::string dump_json(const nlohmann::json& value, int indent = -1);
std::string dump_json(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace zib::platform
