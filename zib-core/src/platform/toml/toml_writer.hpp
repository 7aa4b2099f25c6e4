#pragma once

// Writes TOML text in one fixed layout.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/expected.hpp"
#include "platform/toml/toml_document.hpp"
#include "platform/toml/toml_error.hpp"

namespace zib::platform {

// The text of a document:
// - the root table's key/value lines first, then every table depth-first in
//   the order added, headed `[a]`, `[a.b]`;
// - a table with lines of its own, or with nothing at all, gets its header;
//   a table holding only sub-tables gets none (its sub-tables imply it);
// - one empty line before every header but a header on the first line;
// - `key = value` lines in the order added: strings as basic strings with
//   escapes, integers in decimal, floats in their shortest exact form (with
//   `.0` when whole; `inf`, `-inf`, `nan`), booleans, inline arrays
//   `["a", "b"]`;
// - keys bare when they consist only of A-Z a-z 0-9 _ -, else quoted;
// - every line ends with a line feed, no trailing blanks; an empty document
//   is the empty text. Ill-formed UTF-8 in keys or strings becomes U+FFFD.
std::string write_toml(const TomlDocument& document);

// The document of a JSON object: scalar and array members become key/value
// lines, object members sub-tables. Fails for a root that is not an object,
// a null, an integer above 9223372036854775807, or an object inside an array.
Expected<TomlDocument, TomlError> toml_document_from_json(const nlohmann::ordered_json& object);

}  // namespace zib::platform
