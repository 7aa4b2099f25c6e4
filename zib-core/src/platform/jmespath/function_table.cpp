/*
 * Holds the signature of each built-in function and enforces it. A name is looked up with
 * find_function, and call_function then checks the argument count, checks each argument against
 * the accepted bits of its parameter, and only then runs the body. A mismatch unwinds through fail
 * with a message that names the function, so the bodies can rely on their argument types.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/jmespath/failure.hpp"
#include "platform/jmespath/function_impls.hpp"
#include "platform/jmespath/functions.hpp"
#include "platform/jmespath/json_values.hpp"

namespace zib::platform::jmespath::detail {
namespace {

using namespace accepts;

// Built on the first call and constant afterwards, so pointers to its rows stay valid while syntax
// tree nodes hold them. Each row must list at least one parameter, since check_argument subtracts
// one from the parameter count.
const std::vector<BuiltinFunction>& function_table() {
  static const std::vector<BuiltinFunction> table = {
      {"abs", {kNumber}, false, fn_abs},
      {"avg", {kArrayOfNumbers}, false, fn_avg},
      {"ceil", {kNumber}, false, fn_ceil},
      {"contains", {kArray | kString, kAny}, false, fn_contains},
      {"ends_with", {kString, kString}, false, fn_ends_with},
      {"floor", {kNumber}, false, fn_floor},
      {"join", {kString, kArrayOfStrings}, false, fn_join},
      {"keys", {kObject}, false, fn_keys},
      {"length", {kString | kArray | kObject}, false, fn_length},
      {"map", {kReference, kArray}, false, fn_map},
      {"max", {kArrayOfNumbers | kArrayOfStrings}, false, fn_max},
      {"max_by", {kArray, kReference}, false, fn_max_by},
      {"merge", {kObject}, true, fn_merge},
      {"min", {kArrayOfNumbers | kArrayOfStrings}, false, fn_min},
      {"min_by", {kArray, kReference}, false, fn_min_by},
      {"not_null", {kAny}, true, fn_not_null},
      {"reverse", {kString | kArray}, false, fn_reverse},
      {"sort", {kArrayOfNumbers | kArrayOfStrings}, false, fn_sort},
      {"sort_by", {kArray, kReference}, false, fn_sort_by},
      {"starts_with", {kString, kString}, false, fn_starts_with},
      {"sum", {kArrayOfNumbers}, false, fn_sum},
      {"to_array", {kAny}, false, fn_to_array},
      {"to_number", {kAny}, false, fn_to_number},
      {"to_string", {kAny}, false, fn_to_string},
      {"type", {kAny}, false, fn_type},
      {"values", {kObject}, false, fn_values},
  };
  return table;
}

// True for an empty array, so [] passes both as array[number] and as array[string]. That is why
// sort and max have to cope with an empty argument.
bool all_elements(const nlohmann::json& array, bool (nlohmann::json::*test)() const noexcept) {
  return std::all_of(array.begin(), array.end(),
                     [test](const nlohmann::json& element) { return (element.*test)(); });
}

// The scalar and object bits are tested first. What remains is an array, where the plain array bit
// decides without looking at the elements and the two typed bits cost a scan.
bool value_matches(const nlohmann::json& value, unsigned accepted) {
  if ((accepted & kNull) && value.is_null()) return true;
  if ((accepted & kBoolean) && value.is_boolean()) return true;
  if ((accepted & kNumber) && value.is_number()) return true;
  if ((accepted & kString) && value.is_string()) return true;
  if ((accepted & kObject) && value.is_object()) return true;
  if (!value.is_array()) return false;
  if (accepted & kArray) return true;
  if ((accepted & kArrayOfNumbers) && all_elements(value, &nlohmann::json::is_number)) return true;
  return (accepted & kArrayOfStrings) && all_elements(value, &nlohmann::json::is_string);
}

std::string describe_accepted(unsigned accepted) {
  // All the bits of kAny must be present. Testing for a nonzero overlap instead would describe a
  // parameter that takes only strings as "any value".
  if ((accepted & kAny) == kAny) return "any value";
  static const std::pair<unsigned, const char*> kNames[] = {
      {kNull, "null"},     {kBoolean, "boolean"},          {kNumber, "number"},
      {kString, "string"}, {kArray, "array"},              {kObject, "object"},
      {kArrayOfNumbers, "array[number]"},                  {kArrayOfStrings, "array[string]"},
      {kReference, "expression reference"},
  };
  std::string text;
  for (const auto& [bit, name] : kNames) {
    // The texts of the set bits are joined in table order, so the parameter of sort reads
    // "array[number] or array[string]".
    if (!(accepted & bit)) continue;
    if (!text.empty()) text += " or ";
    text += name;
  }
  return text;
}

std::string plural(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

void check_argument(const BuiltinFunction& function, std::size_t position, const Argument& argument) {
  // Positions past the end use the last parameter, which is how variadic functions check their
  // repeats: in merge(a, b, c) the positions 0, 1 and 2 all map to parameter 0.
  const unsigned accepted =
      function.parameters[std::min(position, function.parameters.size() - 1)];
  // A reference is matched by its own bit and its value is not looked at. As kAny leaves that bit
  // out, passing &expr to type or not_null is an InvalidType failure.
  const bool is_reference = argument.reference != nullptr;
  const bool fits = is_reference ? (accepted & kReference) != 0
                                 : value_matches(argument.value.json(), accepted);
  if (fits) return;
  const std::string got =
      is_reference ? "expression reference" : std::string(type_name(argument.value.json()));
  fail(JmesPathErrorKind::InvalidType,
       "invalid type for argument " + std::to_string(position + 1) + " of " +
           std::string(function.name) + "(): expected " + describe_accepted(accepted) +
           ", got " + got);
}

}  // namespace

const BuiltinFunction* find_function(std::string_view name) {
  const auto& table = function_table();
  const auto found = std::find_if(table.begin(), table.end(),
                                  [name](const BuiltinFunction& spec) { return spec.name == name; });
  // The address points into the static table, so callers may keep it but do not own it.
  return found == table.end() ? nullptr : &*found;
}

void check_arity(const BuiltinFunction& function, std::size_t count) {
  const std::size_t expected = function.parameters.size();
  // For a variadic function the parameter count is a minimum, otherwise it must match exactly.
  // Calling abs with two arguments reports "abs() takes 1 argument but 2 were given".
  if (function.variadic ? count >= expected : count == expected) return;
  fail(JmesPathErrorKind::InvalidArity,
       std::string(function.name) + "() takes " + (function.variadic ? "at least " : "") +
           plural(expected) + " but " + std::to_string(count) +
           (count == 1 ? " was" : " were") + " given");
}

Value call_function(const BuiltinFunction& function, std::span<const Argument> args,
                    Interpreter& interpreter) {
  // Arity goes first: the bodies read args[0] and args[1] directly, and a missing argument would
  // not be noticed by the loop over the types.
  check_arity(function, args.size());
  for (std::size_t i = 0; i < args.size(); ++i) check_argument(function, i, args[i]);
  return function.impl(args, interpreter);
}

}  // namespace zib::platform::jmespath::detail
