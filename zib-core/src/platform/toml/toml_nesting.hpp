#pragma once

// A look at TOML text before it is parsed: how deeply its keys, headers,
// arrays and inline tables nest. The parser builds one table per part of a
// dotted key without any bound, and the tree it builds is torn down
// recursively, so a file of a few kilobytes could otherwise exhaust the
// stack.

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/toml/toml_error.hpp"

namespace zib::platform::toml_detail {

// The first place where the text nests a value deeper than `limit` levels
// (a key of the root table is level 1; `[a.b]` puts its keys on level 3;
// every array and inline table adds one), as an error with that position;
// nullopt when nothing does. The scan follows strings, comments and
// brackets only as far as needed to tell keys from values: text that is not
// valid TOML is left for the parser to refuse.
std::optional<TomlError> find_excess_nesting(std::string_view text, std::size_t limit);

}  // namespace zib::platform::toml_detail
