#pragma once

// Reads YAML text back into JSON with yaml-cpp, resolving plain scalars by
// the YAML 1.2 core schema, so tests can check that written YAML means the
// value it was written from.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace zib::platform::testing_yaml {

// The value of the single document in `text`. Quoted scalars are strings;
// plain scalars resolve to null, booleans, integers, floats or strings.
// A mapping key that does not resolve to a string throws std::runtime_error.
nlohmann::json read_yaml_as_json(const std::string& text);

// How the core schema resolves one plain scalar.
nlohmann::json resolve_plain_scalar(std::string_view text);

}  // namespace zib::platform::testing_yaml
