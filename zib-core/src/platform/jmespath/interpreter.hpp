#pragma once

#include <cstddef>

#include <string_view>

#include "platform/jmespath/ast.hpp"
#include "platform/jmespath/footprint.hpp"
#include "platform/jmespath/value.hpp"

namespace zib::platform::jmespath::detail {

// Walks a syntax tree over a JSON value. Throws a QueryFailure on type or
// value errors raised by functions.
class Interpreter {
 public:
  // `allowance`: the estimated bytes that one value built along the way may
  // hold (see jmespath.hpp).
  explicit Interpreter(std::size_t allowance) : allowance_(allowance) {}

  Value evaluate(const Node& node, const Value& current);

 private:
  Value visit(const Current&, const Value& current);
  Value visit(const Field& node, const Value& current);
  Value visit(const Literal& node, const Value& current);
  Value visit(const Index& node, const Value& current);
  Value visit(const Slice& node, const Value& current);
  Value visit(const Chain& node, const Value& current);
  Value visit(const ListProjection& node, const Value& current);
  Value visit(const ObjectProjection& node, const Value& current);
  Value visit(const FilterProjection& node, const Value& current);
  Value visit(const Flatten& node, const Value& current);
  Value visit(const Or& node, const Value& current);
  Value visit(const And& node, const Value& current);
  Value visit(const Not& node, const Value& current);
  Value visit(const Comparison& node, const Value& current);
  Value visit(const MultiSelectList& node, const Value& current);
  Value visit(const MultiSelectHash& node, const Value& current);
  Value visit(const ExpressionReference& node, const Value& current);
  Value visit(const FunctionCall& node, const Value& current);

  // Applies `each` to every element and collects the non-null results.
  template <typename Elements>
  Value project(const Value& owner, const Elements& elements, const Node& each);

  // A value being built: what its elements hold so far.
  struct Build {
    std::size_t bytes = 0;
    std::size_t depth = 0;
  };

  // An element for `build`, moved out of `value` when it is the only owner,
  // else copied; refused before copying when the value being built or all
  // copies together would exceed their limits.
  nlohmann::json take(Value value, Build& build);
  // A copy of `element` for `build`, under the same limits.
  nlohmann::json copy(const nlohmann::json& element, Build& build);
  // The value built, refused when it nests deeper than kMaxResultDepth.
  Value built(nlohmann::json value, const Build& build);
  // A function's result, under the same limits as a value built here.
  Value checked(Value result);

  void add_element(Build& build, const Footprint& element);
  void charge_copy(std::size_t bytes);
  void check_depth(std::size_t depth);
  [[noreturn]] void fail_too_large(std::size_t limit, std::string_view what);

  // No single value built may exceed `allowance_`; all copies made in one
  // evaluation together may reach kCopiesPerAllowance times as much.
  static constexpr std::size_t kCopiesPerAllowance = 16;

  std::size_t allowance_;
  std::size_t copied_ = 0;
};

}  // namespace zib::platform::jmespath::detail
