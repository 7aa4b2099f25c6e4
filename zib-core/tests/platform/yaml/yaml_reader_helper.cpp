/*
 * Parses YAML with yaml-cpp and rebuilds it as JSON for comparison in tests. `to_json` walks the
 * node tree, keeps quoted scalars as strings and sends plain ones to `resolve_plain_scalar`, where
 * the first matching pattern decides the type.
 */
#include "yaml_reader_helper.hpp"

#include <cmath>
#include <limits>
#include <regex>
#include <stdexcept>

#include <yaml-cpp/yaml.h>

namespace zib::platform::testing_yaml {

namespace {

bool matches(std::string_view text, const char* pattern) {
  return std::regex_match(text.begin(), text.end(), std::regex(pattern));
}

// Expects text that already matched an integer pattern, so it is not empty. Negative numbers are
// read as signed and the rest as unsigned, which lets 18446744073709551615 fit. Leading zeros stay
// decimal: 007 is 7. Values out of range throw.
nlohmann::json resolve_integer(std::string_view text) {
  const std::string s(text);
  if (matches(text, "0o[0-7]+")) return std::stoll(s.substr(2), nullptr, 8);
  if (matches(text, "0x[0-9a-fA-F]+")) return std::stoull(s.substr(2), nullptr, 16);
  if (s.front() == '-') return std::stoll(s);
  return std::stoull(s.front() == '+' ? s.substr(1) : s);
}

nlohmann::json to_json(const YAML::Node& node) {
  switch (node.Type()) {
    case YAML::NodeType::Null:
    case YAML::NodeType::Undefined:
      return nullptr;
    case YAML::NodeType::Scalar:
      // yaml-cpp gives quoted scalars the tag `!`, so a quoted "42" stays a string and is not
      // resolved to a number.
      if (node.Tag() == "!") return node.Scalar();
      return resolve_plain_scalar(node.Scalar());
    case YAML::NodeType::Sequence: {
      nlohmann::json array = nlohmann::json::array();
      for (const auto& item : node) array.push_back(to_json(item));
      return array;
    }
    case YAML::NodeType::Map: {
      nlohmann::json object = nlohmann::json::object();
      for (const auto& entry : node) {
        const nlohmann::json key = to_json(entry.first);
        // Keys are resolved like values, so an unquoted `123` or `true` as a key throws. This
        // exposes a writer that forgot the quotes.
        if (!key.is_string()) throw std::runtime_error("mapping key is not a string: " + key.dump());
        object[key.get<std::string>()] = to_json(entry.second);
      }
      return object;
    }
  }
  return nullptr;
}

}  // namespace

nlohmann::json resolve_plain_scalar(std::string_view text) {
  // The empty first alternative makes an empty plain scalar null.
  if (matches(text, "|~|null|Null|NULL")) return nullptr;
  if (matches(text, "true|True|TRUE")) return true;
  if (matches(text, "false|False|FALSE")) return false;
  // Integers must be tried before floats, because the float pattern also matches text such as 42.
  if (matches(text, "[-+]?[0-9]+|0o[0-7]+|0x[0-9a-fA-F]+")) return resolve_integer(text);
  if (matches(text, "[-+]?(\\.[0-9]+|[0-9]+(\\.[0-9]*)?)([eE][-+]?[0-9]+)?")) return std::stod(std::string(text));
  if (matches(text, "[-+]?(\\.inf|\\.Inf|\\.INF)"))
    return text.front() == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (matches(text, "\\.nan|\\.NaN|\\.NAN")) return std::numeric_limits<double>::quiet_NaN();
  return std::string(text);
}

nlohmann::json read_yaml_as_json(const std::string& text) { return to_json(YAML::Load(text)); }

}  // namespace zib::platform::testing_yaml
