#pragma once

// JMESPath queries over JSON values: compile an expression once, then run it
// against any number of documents.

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

// A compiled expression. Copies share the same immutable syntax tree.
class Expression {
 public:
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
