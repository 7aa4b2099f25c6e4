/*
 * Builds the syntax tree by precedence climbing over the token list. expression() reads one
 * operand through nud(), then lets led() extend it while the next token binds more tightly than
 * the caller's limit; the powers in binding_power() thus decide all grouping. Projections take the
 * steps that follow them as their own right-hand side, found by projection_rhs(), and plain steps
 * are joined by chain(). pos_ and depth_ are shared by all of these methods, and an error throws
 * out of the whole parse. Function names and argument counts are checked while parsing, so
 * evaluation starts from resolved calls.
 */
#include "platform/jmespath/parser.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/jmespath/failure.hpp"
#include "platform/jmespath/functions.hpp"
#include "platform/jmespath/lexer.hpp"
#include "platform/jmespath/limits.hpp"

namespace zib::platform::jmespath::detail {
namespace {

// Tokens binding less tightly than this end the right-hand side of a
// projection.
constexpr int kProjectionStop = 10;

// Higher numbers bind more tightly. Tokens such as ')', ',' and End get 0, which stops even
// expression(0). Star, Not, LeftBrace and LeftParen have a power but no case in led(), so "a*"
// gets that far and fails there as unexpected.
int binding_power(TokenKind kind) {
  switch (kind) {
    case TokenKind::Pipe: return 1;
    case TokenKind::Or: return 2;
    case TokenKind::And: return 3;
    case TokenKind::Equal:
    case TokenKind::NotEqual:
    case TokenKind::Less:
    case TokenKind::LessEqual:
    case TokenKind::Greater:
    case TokenKind::GreaterEqual: return 5;
    case TokenKind::Flatten: return 9;
    case TokenKind::Star: return 20;
    case TokenKind::Filter: return 21;
    case TokenKind::Dot: return 40;
    case TokenKind::Not: return 45;
    case TokenKind::LeftBrace: return 50;
    case TokenKind::LeftBracket: return 55;
    case TokenKind::LeftParen: return 60;
    default: return 0;
  }
}

bool is_identifier(TokenKind kind) {
  return kind == TokenKind::UnquotedIdentifier || kind == TokenKind::QuotedIdentifier;
}

Comparator comparator_of(TokenKind kind) {
  switch (kind) {
    case TokenKind::NotEqual: return Comparator::NotEqual;
    case TokenKind::Less: return Comparator::Less;
    case TokenKind::LessEqual: return Comparator::LessEqual;
    case TokenKind::Greater: return Comparator::Greater;
    case TokenKind::GreaterEqual: return Comparator::GreaterEqual;
    // Stands for Equal; led() calls this for comparison tokens only.
    default: return Comparator::Equal;
  }
}

class Parser {
 public:
  Parser(std::string_view text, std::vector<Token> tokens)
      : text_(text), tokens_(std::move(tokens)) {}

  NodePtr parse_all() {
    NodePtr root = expression(0);
    // expression(0) stops at the first token with power 0, so leftovers such as the b in "a b"
    // show up here.
    if (current().kind != TokenKind::End) fail_at(current(), "unexpected " + describe(current()));
    return root;
  }

 private:
  // Counts the nesting of expression() calls.
  class DepthGuard {
   public:
    explicit DepthGuard(Parser& parser) : parser_(parser) {
      // Level 256 is still accepted and level 257 fails, before nud() can recurse further.
      if (++parser_.depth_ > kMaxNestingDepth) parser_.fail_too_deep(parser_.current());
    }
    ~DepthGuard() { --parser_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

   private:
    Parser& parser_;
  };

  const Token& current() const { return tokens_[pos_]; }
  const Token& lookahead(std::size_t ahead) const {
    // Clamped to the last token, which is End, so looking past the end is harmless.
    return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
  }
  void advance() {
    // Stays on End, so current() is valid however often this is called.
    if (pos_ + 1 < tokens_.size()) ++pos_;
  }
  Token take() {
    // The slot is left moved-from: callers must use the returned token for its text or literal,
    // not go back to it.
    Token token = std::move(tokens_[pos_]);
    advance();
    return token;
  }

  std::string position_of(const Token& token) const {
    return std::to_string(character_position(text_, token.offset));
  }
  [[noreturn]] void fail_at(const Token& token, const std::string& message) const {
    fail(JmesPathErrorKind::Syntax, "syntax error at position " + position_of(token) + ": " + message);
  }
  [[noreturn]] void fail_expected(const std::string& expected) const {
    fail_at(current(), "expected " + expected + " but found " + describe(current()));
  }
  [[noreturn]] void fail_too_deep(const Token& token) const {
    fail_at(token, "expression nests deeper than " + std::to_string(kMaxNestingDepth) + " levels");
  }

  void expect(TokenKind kind) {
    if (current().kind != kind) fail_expected(describe(kind));
    advance();
  }

  // Every node is built here so that none exceeds the depth limit.
  template <typename Kind>
  NodePtr make(Kind kind) {
    // DepthGuard alone does not bound the tree: in "a || b || c" the loop in expression() wraps
    // left in another Or each turn without recursing deeper. Hence the check on the node's own
    // depth.
    NodePtr node = make_node(std::move(kind));
    if (node->depth > kMaxNestingDepth) fail_too_deep(current());
    return node;
  }

  // In "a || b && c" the right side of || is read with limit 2; && has 3, so it is taken into that
  // side. The comparison is strict, so operators of equal power group to the left.
  NodePtr expression(int right_binding_power) {
    DepthGuard guard(*this);
    NodePtr left = nud();
    while (right_binding_power < binding_power(current().kind)) left = led(std::move(left));
    return left;
  }

  // A token that starts an expression.
  NodePtr nud() {
    Token token = take();
    switch (token.kind) {
      case TokenKind::Literal: return make(Literal{std::move(token.literal)});
      case TokenKind::UnquotedIdentifier:
        if (current().kind == TokenKind::LeftParen) return function_call(token);
        return make(Field{std::move(token.text)});
      case TokenKind::QuotedIdentifier:
        if (current().kind == TokenKind::LeftParen) {
          fail_at(token, "a quoted identifier cannot name a function");
        }
        return make(Field{std::move(token.text)});
      case TokenKind::Current: return make(Current{});
      case TokenKind::Star: return make(ObjectProjection{make(Current{}), projection_rhs(TokenKind::Star)});
      case TokenKind::Filter: return filter(make(Current{}));
      case TokenKind::Flatten: return flatten(make(Current{}));
      case TokenKind::LeftBrace: return multi_select_hash();
      // Not has 45, between Dot and LeftBracket: "!a[0]" negates a[0], while in "!a.b" the operand
      // is just a.
      case TokenKind::Not: return make(Not{expression(binding_power(TokenKind::Not))});
      case TokenKind::LeftParen: {
        NodePtr inner = expression(0);
        expect(TokenKind::RightParen);
        // No node marks the parentheses, but they do end a projection: "(a[*])[0]" picks one item
        // of the list, whereas "a[*][0]" indexes each element.
        return inner;
      }
      case TokenKind::LeftBracket:
        if (current().kind == TokenKind::Number || current().kind == TokenKind::Colon) {
          return index_or_slice(make(Current{}));
        }
        // Needs two tokens of lookahead, since "[*, a]" is a multi-select whose first item is a
        // projection.
        if (current().kind == TokenKind::Star && lookahead(1).kind == TokenKind::RightBracket) {
          advance();
          advance();
          return make(ListProjection{make(Current{}), projection_rhs(TokenKind::Star)});
        }
        return multi_select_list();
      case TokenKind::Reference:
        fail_at(token, "'&' is only allowed in front of a function argument");
      case TokenKind::End:
        fail_at(token, "expected an expression but found end of expression");
      default:
        fail_at(token, "unexpected " + describe(token));
    }
  }

  // A token that continues the expression `left`.
  NodePtr led(NodePtr left) {
    Token token = take();
    switch (token.kind) {
      case TokenKind::Dot:
        if (current().kind == TokenKind::Star) {
          advance();
          return make(ObjectProjection{std::move(left), projection_rhs(TokenKind::Dot)});
        }
        // The right side is read with Dot's own power, so in "a.b.c" it is just b; the loop then
        // adds c to the same chain.
        return chain(std::move(left), dot_rhs(TokenKind::Dot));
      case TokenKind::Pipe:
        // Pipe has a lower power than kProjectionStop, so it ends a projection: "a[*] | [0]" takes
        // the first item of the whole list.
        return chain(std::move(left), expression(binding_power(TokenKind::Pipe)));
      case TokenKind::Or:
        return make(Or{std::move(left), expression(binding_power(TokenKind::Or))});
      case TokenKind::And:
        return make(And{std::move(left), expression(binding_power(TokenKind::And))});
      case TokenKind::Equal:
      case TokenKind::NotEqual:
      case TokenKind::Less:
      case TokenKind::LessEqual:
      case TokenKind::Greater:
      case TokenKind::GreaterEqual:
        return make(Comparison{comparator_of(token.kind), std::move(left),
                               expression(binding_power(token.kind))});
      case TokenKind::Flatten: return flatten(std::move(left));
      case TokenKind::Filter: return filter(std::move(left));
      case TokenKind::LeftBracket:
        if (current().kind == TokenKind::Number || current().kind == TokenKind::Colon) {
          return index_or_slice(std::move(left));
        }
        // A multi-select directly after an operand is refused here; it needs a dot, as in "a.[b]".
        if (current().kind != TokenKind::Star) fail_expected("a number, ':' or '*'");
        advance();
        expect(TokenKind::RightBracket);
        return make(ListProjection{std::move(left), projection_rhs(TokenKind::Star)});
      default:
        fail_at(token, "unexpected " + describe(token));
    }
  }

  // `left` then `right`, kept as one flat list of steps.
  NodePtr chain(NodePtr left, NodePtr right) {
    // Current passes its input through unchanged, so it is dropped as a step: "@.a" becomes just
    // a.
    if (std::holds_alternative<Current>(right->kind)) return left;
    if (std::holds_alternative<Current>(left->kind)) return right;
    if (!std::holds_alternative<Chain>(left->kind)) {
      std::vector<NodePtr> steps;
      steps.push_back(std::move(left));
      left = make(Chain{std::move(steps)});
    }
    // The step is added after make() has run, so depth and limit are updated by hand. A step of
    // depth 3 raises the chain to at least 4, while further steps of the same depth add nothing.
    left->depth = std::max(left->depth, right->depth + 1);
    if (left->depth > kMaxNestingDepth) fail_too_deep(current());
    std::get<Chain>(left->kind).steps.push_back(std::move(right));
    return left;
  }

  // What a projection applies to each element: the rest of the expression
  // up to the first token that ends the projection.
  NodePtr projection_rhs(TokenKind projection) {
    const TokenKind next = current().kind;
    // Flatten has 9 and so ends a projection as well: "a[*][]" flattens the whole projected list,
    // not each element.
    if (binding_power(next) < kProjectionStop) return make(Current{});
    if (next == TokenKind::LeftBracket || next == TokenKind::Filter) {
      // The bracket is left for nud() to read. Passing the projection's power on decides how far
      // the right side reaches.
      return expression(binding_power(projection));
    }
    if (next == TokenKind::Dot) {
      advance();
      return dot_rhs(projection);
    }
    fail_expected("'.', '[' or '[?' after a projection");
  }

  NodePtr dot_rhs(TokenKind context) {
    switch (current().kind) {
      case TokenKind::UnquotedIdentifier:
      case TokenKind::QuotedIdentifier:
      case TokenKind::Star:
        // The name is not consumed yet, so nud() reads it and a function call after a dot parses
        // as well.
        return expression(binding_power(context));
      case TokenKind::LeftBracket:
        // The multi-select readers start after their opening token, so it is skipped first.
        advance();
        return multi_select_list();
      case TokenKind::LeftBrace:
        advance();
        return multi_select_hash();
      default:
        fail_expected("an identifier, '*', '[' or '{' after '.'");
    }
  }

  NodePtr filter(NodePtr base) {
    // The "[?" token has already been taken, so the condition runs up to the closing bracket.
    NodePtr condition = expression(0);
    expect(TokenKind::RightBracket);
    NodePtr each = projection_rhs(TokenKind::Filter);
    return make(FilterProjection{std::move(base), std::move(condition), std::move(each)});
  }

  NodePtr flatten(NodePtr base) {
    NodePtr flattened = make(Flatten{std::move(base)});
    // Wrapping the Flatten in a projection applies later steps to each element. In "a[].b[]" the
    // right side stops at the second "[]", as 9 is not above 9, so that one flattens the whole
    // result.
    return make(ListProjection{std::move(flattened), projection_rhs(TokenKind::Flatten)});
  }

  // After '[' with a number or ':' next.
  NodePtr index_or_slice(NodePtr base) {
    // The colon may come first, as in "[:2]", or after a number, as in "[1:]".
    if (current().kind == TokenKind::Colon || lookahead(1).kind == TokenKind::Colon) {
      NodePtr sliced = chain(std::move(base), slice());
      // A slice yields a list and starts a projection, so "a[0:2].b" reads b from each selected
      // element.
      return make(ListProjection{std::move(sliced), projection_rhs(TokenKind::Star)});
    }
    const std::int64_t index = current().number;
    advance();
    expect(TokenKind::RightBracket);
    return chain(std::move(base), make(Index{index}));
  }

  NodePtr slice() {
    // Start, stop and step, each empty when left out: "[1::2]" fills slot 0 with 1 and slot 2 with
    // 2.
    std::optional<std::int64_t> parts[3];
    std::size_t part = 0;
    while (current().kind != TokenKind::RightBracket) {
      if (current().kind == TokenKind::Colon) {
        // Fails before part can be used as an index of 3.
        if (++part == 3) fail_at(current(), "a slice takes at most two ':'");
        advance();
      } else if (current().kind == TokenKind::Number && !parts[part]) {
        parts[part] = current().number;
        advance();
      } else {
        fail_expected(parts[part] ? "':' or ']'" : "a number, ':' or ']'");
      }
    }
    const Token& closing = current();
    if (parts[2] && *parts[2] == 0) {
      fail(JmesPathErrorKind::InvalidValue,
           "invalid slice at position " + position_of(closing) + ": the step cannot be 0");
    }
    advance();
    return make(Slice{parts[0], parts[1], parts[2]});
  }

  NodePtr multi_select_list() {
    std::vector<NodePtr> items;
    while (true) {
      // Reads an item before looking for a comma, so an empty list and a trailing comma are both
      // errors.
      items.push_back(expression(0));
      if (current().kind != TokenKind::Comma) break;
      advance();
    }
    expect(TokenKind::RightBracket);
    return make(MultiSelectList{std::move(items)});
  }

  NodePtr multi_select_hash() {
    std::vector<std::pair<std::string, NodePtr>> entries;
    while (true) {
      if (!is_identifier(current().kind)) fail_expected("an identifier as key");
      std::string key = take().text;
      expect(TokenKind::Colon);
      // Entries keep their written order, and repeated keys are not merged here.
      entries.emplace_back(std::move(key), expression(0));
      if (current().kind != TokenKind::Comma) break;
      advance();
    }
    expect(TokenKind::RightBrace);
    return make(MultiSelectHash{std::move(entries)});
  }

  NodePtr function_call(const Token& name) {
    expect(TokenKind::LeftParen);
    std::vector<NodePtr> arguments;
    if (current().kind == TokenKind::RightParen) {
      advance();
    } else {
      while (true) {
        arguments.push_back(argument());
        if (current().kind != TokenKind::Comma) break;
        advance();
      }
      expect(TokenKind::RightParen);
    }
    // Looked up after the arguments are parsed, so a syntax error inside them is reported ahead of
    // an unknown name.
    const BuiltinFunction* function = find_function(name.text);
    if (function == nullptr) {
      fail(JmesPathErrorKind::UnknownFunction,
           "unknown function " + name.text + "() at position " + position_of(name));
    }
    check_arity(*function, arguments.size());
    // The node keeps a pointer to the function's entry, which must therefore outlive the tree.
    return make(FunctionCall{function, std::move(arguments)});
  }

  NodePtr argument() {
    if (current().kind != TokenKind::Reference) return expression(0);
    advance();
    // The reference extends to the next comma or parenthesis: "&a || b" refers to the whole of "a
    // || b".
    return make(ExpressionReference{expression(0)});
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

NodePtr parse(std::string_view expression) {
  return Parser(expression, tokenize(expression)).parse_all();
}

}  // namespace zib::platform::jmespath::detail
