/*
 * Compares each tool argument with the type its schema property states and reports the first
 * mismatch as a validation error. For each argument it finds the property, reads the wanted type,
 * decides whether an array is allowed too, and asks the optional rules before refusing. Whatever
 * the schema does not describe in a usable way passes unchecked.
 */
#include "mcp/argument_types.hpp"

#include <algorithm>
#include <string>

namespace zib::mcp {
namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

// Applied to both sides of a comparison, so "dry-run" and "dry_run" meet as "dry_run".
std::string folded(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '-', '_');
  return out;
}

// The property of `name`: by the exact name, by the rules' mapping, else
// by the name with '-' and '_' taken as one.
const json* property_of(const json& properties, const std::string& name, const ArgumentTypeRules& rules) {
  // The exact name goes first, so a schema that lists both spellings keeps them apart. The pointer
  // returned leads into the schema and is valid only as long as that is.
  if (auto found = properties.find(name); found != properties.end()) return &*found;
  // The rule functions are optional, and calling an empty std::function throws, hence the test
  // before each use.
  if (rules.property_name) {
    if (auto found = properties.find(rules.property_name(name)); found != properties.end()) return &*found;
  }
  const std::string wanted = folded(name);
  for (const auto& [key, property] : properties.items()) {
    if (folded(key) == wanted) return &property;
  }
  return nullptr;
}

bool has_type(const json& value, std::string_view type) {
  if (type == "boolean") return value.is_boolean();
  if (type == "string") return value.is_string();
  // Goes by how the JSON number is stored: 3 is an integer, 3.0 is not, and both are numbers.
  if (type == "integer") return value.is_number_integer();
  if (type == "number") return value.is_number();
  return true;  // a type this check does not know is left to the command
}

std::string with_article(std::string_view type) {
  return (type == "integer" ? "an " : "a ") + std::string(type);
}

std::string plural(std::string_view type) { return std::string(type) + "s"; }

// Null passes both as the value and as an array element, and an empty array passes where arrays
// are allowed. Nested arrays fail for the four known types.
bool fits(const json& value, std::string_view type, bool arrays) {
  if (value.is_null() || has_type(value, type)) return true;
  if (!arrays || !value.is_array()) return false;
  return std::all_of(value.begin(), value.end(),
                     [&](const json& element) { return element.is_null() || has_type(element, type); });
}

}  // namespace

ArgvStatus check_argument_types(std::string_view tool_command, const json& input_schema, const json& arguments,
                                const ArgumentTypeRules& rules) {
  if (!input_schema.is_object() || !arguments.is_object()) return {};
  const auto properties = input_schema.find("properties");
  if (properties == input_schema.end() || !properties->is_object()) return {};
  for (const auto& [name, value] : arguments.items()) {
    const json* property = property_of(*properties, name, rules);
    if (property == nullptr || !property->is_object()) continue;
    const auto type = property->find("type");
    if (type == property->end() || !type->is_string()) continue;
    const std::string wanted = type->get<std::string>();
    // A boolean never takes an array; other types do unless the rule says that this argument takes
    // one value.
    const bool arrays = wanted != "boolean" && !(rules.takes_one_value && rules.takes_one_value(name));
    if (fits(value, wanted, arrays)) continue;
    if (rules.also_accepts && rules.also_accepts(name, value)) continue;
    // For a wanted "integer" with arrays allowed, the text "5" is answered with "must be an
    // integer or an array of integers".
    std::string must = with_article(wanted);
    if (arrays) must += " or an array of " + plural(wanted);
    return Unexpected(CliError::validation("MCP argument '" + name + "' for MCP tool '" + std::string(tool_command) +
                                           "' must be " + must));
  }
  return {};
}

}  // namespace zib::mcp
