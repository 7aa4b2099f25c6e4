#pragma once

// Writes a JSON value as a YAML document that reads back as the same value.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace zib::platform {

// Block style with two-space indentation: mappings as `key: value` in the
// object's member order, sequences as `- item` (a sequence under a mapping
// key starts at the key's indentation), `{}` and `[]` for empty containers,
// null as `null`, booleans as `true`/`false`, numbers as their JSON text.
// A string is written plain when it reads back as that same string under
// both YAML 1.1 and 1.2; otherwise double-quoted with escapes. The text ends
// with a line feed and has no document markers.
std::string to_yaml(const nlohmann::json& value);

}  // namespace zib::platform
