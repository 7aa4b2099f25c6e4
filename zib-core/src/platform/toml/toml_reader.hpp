#pragma once

// Reads a TOML 1.0 document into JSON.

#include <cstddef>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/expected.hpp"
#include "platform/toml/toml_error.hpp"

namespace zib::platform {

// How deeply a document may nest: a key of the root table is on level 1, a
// key under [a.b] on level 3, and every array and inline table adds one.
// Deeper documents are refused before they are parsed.
inline constexpr std::size_t kMaxTomlNesting = 64;

// What the reader does with a date or time value.
enum class TomlDates {
  AsText,  // keep it, as its TOML text (see below)
  Refuse,  // fail: for documents whose records hold no dates, where a date
           // could otherwise pass for a quoted string
};

// Tables become objects whose members stand in the order in which their keys
// first appear in the text; arrays (arrays of tables included) become arrays;
// strings, integers, floats and booleans keep their kind. Dates and times
// become strings in their TOML form: 1979-05-27, 07:32:00.5,
// 1979-05-27T07:32:00 and 1979-05-27T07:32:00-07:00 (a zero offset as "Z").
// Any syntax error, ill-formed UTF-8 or redefined key is an error carrying
// the parser's description and position, and so is a date or time under
// TomlDates::Refuse and a document nested deeper than kMaxTomlNesting.
// Never throws.
Expected<nlohmann::ordered_json, TomlError> read_toml(std::string_view text,
                                                      TomlDates dates = TomlDates::AsText);

}  // namespace zib::platform
