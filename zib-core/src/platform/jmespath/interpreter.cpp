/*
 * Evaluates a syntax tree by recursion: evaluate dispatches on the node kind, and each visit
 * overload evaluates its children against the current value. Type mismatches in field access,
 * indexing, projections and ordering give null, while failures unwind through fail. Results built
 * here go through take or copy, which measure each element, and then through built, which checks
 * the nesting. Function results are assembled elsewhere and pass through checked instead. The
 * count of copied bytes is shared by all these paths.
 */
#include "platform/jmespath/interpreter.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/jmespath/failure.hpp"
#include "platform/jmespath/footprint.hpp"
#include "platform/jmespath/functions.hpp"
#include "platform/jmespath/json_values.hpp"

namespace zib::platform::jmespath::detail {

using nlohmann::json;

namespace {

// The constants are static so that the borrowed values outlast the call.
Value boolean(bool b) {
  static const json kTrue = true;
  static const json kFalse = false;
  return Value::borrow(b ? kTrue : kFalse);
}

// Clamps a slice bound into the array, as a position to start from or to
// stop before.
std::int64_t clamp_bound(std::int64_t bound, std::int64_t length, bool backwards) {
  // With length 5, a bound of -2 becomes 3. Bounds outside the array depend on direction: -9
  // becomes 0 forwards and -1 backwards, and 9 becomes 5 forwards and 4 backwards. A backward stop
  // of -1 is one before the first element, which lets index 0 be included.
  if (bound < 0) {
    bound += length;
    if (bound < 0) return backwards ? -1 : 0;
    return bound;
  }
  if (bound >= length) return backwards ? length - 1 : length;
  return bound;
}

}  // namespace

void Interpreter::fail_too_large(std::size_t limit, std::string_view what) {
  fail(JmesPathErrorKind::InvalidValue,
       std::string(what) + " larger than " + std::to_string(limit) + " bytes");
}

// Unlike the bytes in a Build, which belong to one array or object, this count runs on across
// results, so copying modest values over and over also reaches the limit.
void Interpreter::charge_copy(std::size_t bytes) {
  copied_ += bytes;
  const std::size_t limit = allowance_ * kCopiesPerAllowance;
  if (copied_ > limit) fail_too_large(limit, "the query copies values");
}

void Interpreter::check_depth(std::size_t depth) {
  if (depth > kMaxResultDepth) {
    fail(JmesPathErrorKind::InvalidValue,
         "the result nests deeper than " + std::to_string(kMaxResultDepth) + " levels");
  }
}

// Depth is a maximum over the elements, not a sum; the level of the enclosing container is added
// later by built.
void Interpreter::add_element(Build& build, const Footprint& element) {
  build.bytes += element.bytes;
  if (build.bytes > allowance_) fail_too_large(allowance_, "the result grows");
  build.depth = std::max(build.depth, element.depth);
}

// Measured before release, as the value is gone afterwards. Only a value that others also hold is
// charged as a copy; a sole owner can give up its JSON.
json Interpreter::take(Value value, Build& build) {
  const Footprint footprint = measure(value.json());
  add_element(build, footprint);
  if (!value.sole_owner()) charge_copy(footprint.bytes);
  return std::move(value).release();
}

// Both limits are tested before the return statement makes the deep copy, so an element that is
// too large fails without being copied.
json Interpreter::copy(const json& element, Build& build) {
  const Footprint footprint = measure(element);
  add_element(build, footprint);
  charge_copy(footprint.bytes);
  return element;
}

// The extra level is the container itself: elements 2 and [1] have a greatest depth of 1, so their
// array nests 2 deep.
Value Interpreter::built(json value, const Build& build) {
  check_depth(build.depth + 1);
  return Value::own(std::move(value));
}

// For values that did not grow through a Build, so size and depth are measured at the end. The
// full size is charged even when a function merely returned its argument.
Value Interpreter::checked(Value result) {
  const Footprint footprint = measure(result.json());
  if (footprint.bytes > allowance_) fail_too_large(allowance_, "the result grows");
  charge_copy(footprint.bytes);
  check_depth(footprint.depth);
  return result;
}

// The overload is chosen by the node's alternative, so a new kind in the variant needs its own
// visit.
Value Interpreter::evaluate(const Node& node, const Value& current) {
  return std::visit([&](const auto& kind) { return visit(kind, current); }, node.kind);
}

Value Interpreter::visit(const Current&, const Value& current) { return current; }

Value Interpreter::visit(const Field& node, const Value& current) {
  if (!current->is_object()) return Value();
  const auto found = current->find(node.name);
  if (found == current->end()) return Value();
  return current.part(*found);
}

Value Interpreter::visit(const Literal& node, const Value&) { return Value::borrow(node.value); }

Value Interpreter::visit(const Index& node, const Value& current) {
  if (!current->is_array()) return Value();
  const auto length = static_cast<std::int64_t>(current->size());
  // Negative indexes count from the end: with length 3, -1 becomes 2, while -4 becomes -1 and
  // gives null.
  const std::int64_t index = node.index < 0 ? node.index + length : node.index;
  if (index < 0 || index >= length) return Value();
  return current.part((*current)[static_cast<std::size_t>(index)]);
}

Value Interpreter::visit(const Slice& node, const Value& current) {
  if (!current->is_array()) return Value();
  const auto length = static_cast<std::int64_t>(current->size());
  const std::int64_t step = node.step.value_or(1);
  const bool backwards = step < 0;
  // Missing bounds cover the whole array in the direction of the step. For [::-1] on three
  // elements, start is 2 and stop is -1, so indexes 2, 1 and 0 are taken.
  const std::int64_t start =
      node.start ? clamp_bound(*node.start, length, backwards) : (backwards ? length - 1 : 0);
  const std::int64_t stop =
      node.stop ? clamp_bound(*node.stop, length, backwards) : (backwards ? -1 : length);
  json result = json::array();
  Build build;
  for (std::int64_t i = start; backwards ? i > stop : i < stop;) {
    result.push_back(copy((*current)[static_cast<std::size_t>(i)], build));
    // A very large step could carry the position past the int64 range; the slice ends there,
    // before the wrapped position is used.
    if (__builtin_add_overflow(i, step, &i)) break;
  }
  return built(std::move(result), build);
}

Value Interpreter::visit(const Chain& node, const Value& current) {
  Value value = current;
  // Each result becomes the current value of the next step. A null does not end the chain, so a
  // later step such as a literal or a function call can still give a value.
  for (const auto& step : node.steps) value = evaluate(*step, value);
  return value;
}

template <typename Elements>
Value Interpreter::project(const Value& owner, const Elements& elements, const Node& each) {
  json result = json::array();
  Build build;
  // Iterating a JSON object visits its member values, so the same loop serves both list and object
  // projections.
  for (const json& element : elements) {
    Value mapped = evaluate(each, owner.part(element));
    // Nulls are dropped before take, so they count towards neither the size nor the copies.
    if (!mapped.is_null()) result.push_back(take(std::move(mapped), build));
  }
  return built(std::move(result), build);
}

Value Interpreter::visit(const ListProjection& node, const Value& current) {
  const Value base = evaluate(*node.base, current);
  // A base of the wrong type gives null, whereas an empty array gives an empty array.
  if (!base->is_array()) return Value();
  return project(base, *base, *node.each);
}

Value Interpreter::visit(const ObjectProjection& node, const Value& current) {
  const Value base = evaluate(*node.base, current);
  if (!base->is_object()) return Value();
  return project(base, *base, *node.each);
}

Value Interpreter::visit(const FilterProjection& node, const Value& current) {
  const Value base = evaluate(*node.base, current);
  if (!base->is_array()) return Value();
  json result = json::array();
  Build build;
  for (const json& element : *base) {
    const Value item = base.part(element);
    // The condition sees the element as its current value. Elements that fail are skipped before
    // `each` runs, so errors it would raise for them do not occur.
    if (!is_truthy(evaluate(*node.condition, item).json())) continue;
    Value mapped = evaluate(*node.each, item);
    if (!mapped.is_null()) result.push_back(take(std::move(mapped), build));
  }
  return built(std::move(result), build);
}

Value Interpreter::visit(const Flatten& node, const Value& current) {
  const Value base = evaluate(*node.base, current);
  if (!base->is_array()) return Value();
  json result = json::array();
  Build build;
  for (const json& element : *base) {
    // Only direct elements are opened: [1, [2, [3]]] becomes [1, 2, [3]].
    if (element.is_array()) {
      for (const json& inner : element) result.push_back(copy(inner, build));
    } else {
      result.push_back(copy(element, build));
    }
  }
  return built(std::move(result), build);
}

Value Interpreter::visit(const Or& node, const Value& current) {
  Value left = evaluate(*node.left, current);
  // Gives the operand itself, not a boolean, and leaves the right side unevaluated, so an error
  // there does not surface. And works the same way for a left side that is not truthy.
  if (is_truthy(left.json())) return left;
  return evaluate(*node.right, current);
}

Value Interpreter::visit(const And& node, const Value& current) {
  Value left = evaluate(*node.left, current);
  if (!is_truthy(left.json())) return left;
  return evaluate(*node.right, current);
}

Value Interpreter::visit(const Not& node, const Value& current) {
  return boolean(!is_truthy(evaluate(*node.operand, current).json()));
}

Value Interpreter::visit(const Comparison& node, const Value& current) {
  const Value left = evaluate(*node.left, current);
  const Value right = evaluate(*node.right, current);
  // Equality applies to values of any type and must be settled before the number test below, which
  // would turn comparing two strings into null.
  switch (node.op) {
    case Comparator::Equal: return boolean(json_equal(left.json(), right.json()));
    case Comparator::NotEqual: return boolean(!json_equal(left.json(), right.json()));
    default: break;
  }
  // Ordering is defined for numbers only.
  if (!left->is_number() || !right->is_number()) return Value();
  const auto order = compare_numbers(left.json(), right.json());
  // Equal and NotEqual have already returned, so the default can only be GreaterEqual.
  switch (node.op) {
    case Comparator::Less: return boolean(order < 0);
    case Comparator::LessEqual: return boolean(order <= 0);
    case Comparator::Greater: return boolean(order > 0);
    default: return boolean(order >= 0);
  }
}

Value Interpreter::visit(const MultiSelectList& node, const Value& current) {
  // A null input gives null instead of a list of nulls. For other inputs, null items are kept, so
  // each item keeps its position.
  if (current.is_null()) return Value();
  json result = json::array();
  Build build;
  for (const auto& item : node.items) result.push_back(take(evaluate(*item, current), build));
  return built(std::move(result), build);
}

Value Interpreter::visit(const MultiSelectHash& node, const Value& current) {
  if (current.is_null()) return Value();
  json result = json::object();
  Build build;
  // If a key is repeated the later entry replaces the earlier one, though both have counted
  // towards the size.
  for (const auto& [key, item] : node.entries) result[key] = take(evaluate(*item, current), build);
  return built(std::move(result), build);
}

Value Interpreter::visit(const ExpressionReference&, const Value&) {
  // The parser admits references only as function arguments, which
  // FunctionCall hands over unevaluated.
  fail(JmesPathErrorKind::InvalidType, "an expression reference is not a value");
}

Value Interpreter::visit(const FunctionCall& node, const Value& current) {
  std::vector<Argument> arguments;
  arguments.reserve(node.arguments.size());
  for (const auto& argument : node.arguments) {
    // A reference is passed as a bare pointer into the tree with a null value beside it, so the
    // tree must outlive the call. The function decides against which values to evaluate it.
    if (const auto* reference = std::get_if<ExpressionReference>(&argument->kind)) {
      arguments.push_back(Argument{Value(), reference->expression.get()});
    } else {
      arguments.push_back(Argument{evaluate(*argument, current), nullptr});
    }
  }
  return checked(call_function(*node.function, arguments, *this));
}

}  // namespace zib::platform::jmespath::detail
