/*
 * Implements the functions that list, combine, convert or map over arrays and objects. An argument
 * that already is the answer is returned as its Value, while new containers are assembled as JSON
 * and wrapped with Value::own.
 */
#include "platform/jmespath/function_impls.hpp"
#include "platform/jmespath/interpreter.hpp"

namespace zib::platform::jmespath::detail {

using nlohmann::json;

Value fn_keys(Args args, Interpreter&) {
  json result = json::array();
  // Walks the object in the same order as fn_values, so the two results line up by position.
  for (const auto& [key, value] : args[0].value->items()) result.push_back(key);
  return Value::own(std::move(result));
}

Value fn_values(Args args, Interpreter&) {
  json result = json::array();
  for (const json& value : args[0].value.json()) result.push_back(value);
  return Value::own(std::move(result));
}

Value fn_map(Args args, Interpreter& interpreter) {
  const Value& array = args[1].value;
  json result = json::array();
  for (const json& element : array.json()) {
    // Null results are kept, unlike in a projection, so the output has as many elements as the
    // input.
    result.push_back(interpreter.evaluate(*args[0].reference, array.part(element)).release());
  }
  return Value::own(std::move(result));
}

Value fn_merge(Args args, Interpreter&) {
  if (args.size() == 1) return args[0].value;
  json result = json::object();
  for (const Argument& argument : args) {
    // Later arguments win: merging {"a": 1} with {"a": 2} gives {"a": 2}. The merge is shallow, so
    // nested objects are replaced whole.
    for (const auto& [key, value] : argument.value->items()) result[key] = value;
  }
  return Value::own(std::move(result));
}

Value fn_not_null(Args args, Interpreter&) {
  for (const Argument& argument : args) {
    if (!argument.value.is_null()) return argument.value;
  }
  return Value();
}

Value fn_to_array(Args args, Interpreter&) {
  if (args[0].value->is_array()) return args[0].value;
  json result = json::array();
  result.push_back(args[0].value.json());
  return Value::own(std::move(result));
}

}  // namespace zib::platform::jmespath::detail
