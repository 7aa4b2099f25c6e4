/*
 * Computes the depth of a syntax tree node as one more than its deepest child. Children are not
 * walked again: their stored depth is read, so the cost depends on the number of direct children
 * and a tree has to be built from the leaves up.
 */
#include "platform/jmespath/ast.hpp"

#include <algorithm>

namespace zib::platform::jmespath::detail {
namespace {

struct DeepestChild {
  int operator()(const Current&) const { return 0; }
  int operator()(const Field&) const { return 0; }
  int operator()(const Literal&) const { return 0; }
  int operator()(const Index&) const { return 0; }
  int operator()(const Slice&) const { return 0; }
  int operator()(const Chain& n) const { return deepest(n.steps); }
  int operator()(const ListProjection& n) const { return deepest(n.base, n.each); }
  int operator()(const ObjectProjection& n) const { return deepest(n.base, n.each); }
  int operator()(const FilterProjection& n) const {
    // The condition hangs below the node like the base and the projected part, so it counts too.
    return std::max(deepest(n.base, n.each), depth_of(n.condition));
  }
  int operator()(const Flatten& n) const { return depth_of(n.base); }
  int operator()(const Or& n) const { return deepest(n.left, n.right); }
  int operator()(const And& n) const { return deepest(n.left, n.right); }
  int operator()(const Not& n) const { return depth_of(n.operand); }
  int operator()(const Comparison& n) const { return deepest(n.left, n.right); }
  int operator()(const MultiSelectList& n) const { return deepest(n.items); }
  int operator()(const MultiSelectHash& n) const {
    int result = 0;
    for (const auto& entry : n.entries) result = std::max(result, depth_of(entry.second));
    return result;
  }
  int operator()(const ExpressionReference& n) const { return depth_of(n.expression); }
  int operator()(const FunctionCall& n) const { return deepest(n.arguments); }

  // Reads the depth the child recorded. If a child is changed later, its own update_depth must run
  // before that of its parent. A missing child counts as 0.
  static int depth_of(const NodePtr& node) { return node ? node->depth : 0; }
  static int deepest(const NodePtr& a, const NodePtr& b) {
    return std::max(depth_of(a), depth_of(b));
  }
  static int deepest(const std::vector<NodePtr>& nodes) {
    // An empty list gives 0, as for a leaf.
    int result = 0;
    for (const auto& node : nodes) result = std::max(result, depth_of(node));
    return result;
  }
};

}  // namespace

// The depth is computed from the member, so it must come after the move into `kind`.
Node::Node(NodeKind kind_in) : kind(std::move(kind_in)) { update_depth(); }

// A field has depth 1, a Not around it 2, and an Or of a field and that Not 3.
void Node::update_depth() { depth = 1 + std::visit(DeepestChild{}, kind); }

}  // namespace zib::platform::jmespath::detail
