/*
 * Implements sorting and the search for extremes, over plain arrays or by a key expression. The
 * _by variants first compute all keys with sort_keys, which also enforces that they share one
 * kind, and then compare keys while returning the original elements. Plain arrays need no such
 * check because their signatures already demand all numbers or all strings.
 */
#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "platform/jmespath/failure.hpp"
#include "platform/jmespath/function_impls.hpp"
#include "platform/jmespath/interpreter.hpp"
#include "platform/jmespath/json_values.hpp"

namespace zib::platform::jmespath::detail {

using nlohmann::json;

namespace {

// Strict, as std::stable_sort requires: equal keys are not less than each other. The same
// strictness in greater lets the first of several equal extremes stand.
bool less(const json& a, const json& b) { return compare_sort_keys(a, b) < 0; }
bool greater(const json& a, const json& b) { return compare_sort_keys(a, b) > 0; }

// The element of a number or string array that `better` prefers, the first
// one on ties; null for an empty array.
template <typename Better>
Value extreme(const Value& array, Better better) {
  const json* best = nullptr;
  for (const json& element : array.json()) {
    // Over [2, 5, 5] with greater, best moves to the first 5 and stays there.
    if (best == nullptr || better(element, *best)) best = &element;
  }
  return best ? array.part(*best) : Value();
}

// The keys that `&expression` gives for each element: all numbers or all
// strings.
std::vector<Value> sort_keys(std::string_view function, const Value& array,
                             const Node& expression, Interpreter& interpreter) {
  std::vector<Value> keys;
  keys.reserve(array->size());
  for (const json& element : array.json()) {
    // Each element is evaluated exactly once, however many comparisons follow.
    Value key = interpreter.evaluate(expression, array.part(element));
    // The first key may be a number or a string and fixes the kind for the rest. Both comparisons
    // are needed: against a string first key, a boolean agrees on is_number, false on both sides,
    // and is caught only by is_string.
    const bool same_kind = keys.empty() ? key->is_number() || key->is_string()
                                        : key->is_number() == keys.front()->is_number() &&
                                              key->is_string() == keys.front()->is_string();
    if (!same_kind) {
      // With no key accepted yet either kind would do, so the message names both; afterwards it
      // names the kind of the first key.
      const std::string wanted = keys.empty()                   ? "a number or a string"
                                 : keys.front()->is_number() ? "a number"
                                                             : "a string";
      fail(JmesPathErrorKind::InvalidType,
           "invalid type in " + std::string(function) + "(): the expression must give " + wanted +
               " for every element, got " + std::string(type_name(key.json())));
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

template <typename Better>
Value extreme_by(std::string_view function, Args args, Interpreter& interpreter, Better better) {
  const Value& array = args[0].value;
  const std::vector<Value> keys = sort_keys(function, array, *args[1].reference, interpreter);
  // The key count serves as "none chosen yet", because no valid index reaches it. It is still
  // there after the loop only for an empty array, which gives null.
  std::size_t best = keys.size();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (best == keys.size() || better(keys[i].json(), keys[best].json())) best = i;
  }
  if (best == keys.size()) return Value();
  return array.part(array.json()[best]);
}

}  // namespace

Value fn_max(Args args, Interpreter&) { return extreme(args[0].value, greater); }

Value fn_min(Args args, Interpreter&) { return extreme(args[0].value, less); }

Value fn_max_by(Args args, Interpreter& interpreter) {
  return extreme_by("max_by", args, interpreter, greater);
}

Value fn_min_by(Args args, Interpreter& interpreter) {
  return extreme_by("min_by", args, interpreter, less);
}

Value fn_sort(Args args, Interpreter&) {
  // Sorts a copy, since the argument is const and may be shared with other values.
  json result = args[0].value.json();
  std::stable_sort(result.begin(), result.end(), less);
  return Value::own(std::move(result));
}

Value fn_sort_by(Args args, Interpreter& interpreter) {
  const Value& array = args[0].value;
  const std::vector<Value> keys = sort_keys("sort_by", array, *args[1].reference, interpreter);
  // Sorts positions instead of elements, so that keys and elements stay paired by index. Keys 3,
  // 1, 2 turn the order 0, 1, 2 into 1, 2, 0, and the result picks the elements in that order.
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Stability keeps elements with equal keys in their input order.
  std::stable_sort(order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) {
    return less(keys[a].json(), keys[b].json());
  });
  json result = json::array();
  for (const std::size_t index : order) result.push_back(array.json()[index]);
  return Value::own(std::move(result));
}

}  // namespace zib::platform::jmespath::detail
