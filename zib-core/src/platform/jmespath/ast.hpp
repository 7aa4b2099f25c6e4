#pragma once

// The syntax tree of a compiled expression. Every node knows its depth so
// the parser can refuse trees too deep to walk safely.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace zib::platform::jmespath::detail {

struct Node;
using NodePtr = std::unique_ptr<Node>;

struct BuiltinFunction;

// @: the value being evaluated.
struct Current {};

struct Field {
  std::string name;
};

struct Literal {
  nlohmann::json value;
};

struct Index {
  std::int64_t index;
};

// Bounds of a slice; the step is never 0.
struct Slice {
  std::optional<std::int64_t> start;
  std::optional<std::int64_t> stop;
  std::optional<std::int64_t> step;
};

// Steps applied one after the other: a.b, a[0], a | b.
struct Chain {
  std::vector<NodePtr> steps;
};

// Applies `each` to every element of the array that `base` yields,
// dropping null results.
struct ListProjection {
  NodePtr base;
  NodePtr each;
};

// Like ListProjection, over the member values of an object.
struct ObjectProjection {
  NodePtr base;
  NodePtr each;
};

// Like ListProjection, keeping only elements for which `condition` is truthy.
struct FilterProjection {
  NodePtr base;
  NodePtr condition;
  NodePtr each;
};

// The array that `base` yields with nested arrays spliced in one level.
struct Flatten {
  NodePtr base;
};

struct Or {
  NodePtr left;
  NodePtr right;
};

struct And {
  NodePtr left;
  NodePtr right;
};

struct Not {
  NodePtr operand;
};

enum class Comparator { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct Comparison {
  Comparator op;
  NodePtr left;
  NodePtr right;
};

struct MultiSelectList {
  std::vector<NodePtr> items;
};

struct MultiSelectHash {
  std::vector<std::pair<std::string, NodePtr>> entries;
};

// &expr as a function argument: handed to the function unevaluated.
struct ExpressionReference {
  NodePtr expression;
};

struct FunctionCall {
  const BuiltinFunction* function;
  std::vector<NodePtr> arguments;
};

using NodeKind = std::variant<Current, Field, Literal, Index, Slice, Chain, ListProjection,
                              ObjectProjection, FilterProjection, Flatten, Or, And, Not,
                              Comparison, MultiSelectList, MultiSelectHash,
                              ExpressionReference, FunctionCall>;

struct Node {
  explicit Node(NodeKind kind_in);

  // Recomputes `depth` after children were added.
  void update_depth();

  NodeKind kind;
  int depth = 1;  // 1 for a leaf
};

template <typename Kind>
NodePtr make_node(Kind kind) {
  return std::make_unique<Node>(NodeKind(std::move(kind)));
}

}  // namespace zib::platform::jmespath::detail
