#pragma once

// The neutral form in which the infra records are laid out before they are
// handed to the TOML emitter: tables of key = value lines, in order.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/base/expected.hpp"

namespace zib::infra::toml_record {

using TomlScalar = std::variant<std::string, bool, std::int64_t, std::vector<std::string>>;

struct TomlLine {
  std::string key;
  TomlScalar value;
};
using TomlLines = std::vector<TomlLine>;

// One table: its header path ({"default", "jov-zib"} is [default.jov-zib])
// and its lines.
struct TomlTable {
  std::vector<std::string> path;
  TomlLines lines;
};

// A document: top-level lines first, then the tables in order. Only the
// tables listed get a header; a parent is implied by its children.
struct TomlDocument {
  TomlLines root;
  std::vector<TomlTable> tables;
};

// An unsigned count as a TOML integer; an error naming the key when it is
// larger than the largest TOML integer (9223372036854775807).
platform::Expected<std::int64_t, std::string> toml_integer(std::uint64_t value,
                                                          std::string_view key);

// The text of the document: top-level lines, then each table as its header
// line and its lines, one empty line before every header but the first line
// of the text; an empty document is the empty text.
std::string render_toml(const TomlDocument& document);

}  // namespace zib::infra::toml_record
