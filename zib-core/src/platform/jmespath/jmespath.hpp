#pragma once

// JMESPath queries over JSON values: compile an expression once, then run it
// against any number of documents.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/expected.hpp"

namespace zib::platform::jmespath {

enum class JmesPathErrorKind { Syntax, InvalidType, InvalidValue, InvalidArity, UnknownFunction };

struct JmesPathError {
  JmesPathErrorKind kind;
  std::string message;
};

namespace detail {
struct Node;
}

// How deeply a value built by an expression may nest (arrays and objects
// within each other; a scalar is 0).
inline constexpr std::size_t kMaxResultDepth = 512;

// How large one value built by an expression may grow, in estimated bytes of
// memory: this much, plus four times what the searched document holds. All
// the copies one evaluation makes may reach sixteen times that.
inline constexpr std::size_t kResultAllowanceBytes = 32 * 1024 * 1024;

// A compiled expression. Copies share the same immutable syntax tree.
class Expression {
 public:
  // Fails with InvalidValue when a value it builds nests deeper than
  // kMaxResultDepth ("the result nests deeper than 512 levels") or when a
  // value it builds would exceed its allowance ("the result grows larger
  // than {N} bytes"; "the query copies values larger than {N} bytes" for all
  // copies together).
  Expected<nlohmann::json, JmesPathError> search(const nlohmann::json& data) const;

 private:
  friend Expected<Expression, JmesPathError> compile(std::string_view expression);
  explicit Expression(std::shared_ptr<const detail::Node> root);

  std::shared_ptr<const detail::Node> root_;
};

// Parses `expression`. Syntax errors name what was expected and the
// character position (counted in code points from 0). Calls of unknown
// functions and calls with the wrong number of arguments are reported here
// too, as are slices with a step of 0.
Expected<Expression, JmesPathError> compile(std::string_view expression);

// compile() followed by Expression::search().
Expected<nlohmann::json, JmesPathError> search(std::string_view expression,
                                               const nlohmann::json& data);

}  // namespace zib::platform::jmespath
