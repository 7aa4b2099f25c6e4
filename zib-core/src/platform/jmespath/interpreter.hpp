#pragma once

#include "platform/jmespath/ast.hpp"
#include "platform/jmespath/value.hpp"

namespace zib::platform::jmespath::detail {

// Walks a syntax tree over a JSON value. Throws a QueryFailure on type or
// value errors raised by functions.
class Interpreter {
 public:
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
};

}  // namespace zib::platform::jmespath::detail
