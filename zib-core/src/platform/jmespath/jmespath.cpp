/*
 * Turns query text into a result: compile() parses the text into a syntax tree that an Expression
 * shares, and Expression::search() walks that tree over one document. Lexing, parsing and
 * evaluation report trouble by throwing; compile() and the member search() catch it and return an
 * error value instead. The free search() joins the two steps and passes a compile error on
 * unchanged.
 */
#include "platform/jmespath/jmespath.hpp"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/jmespath/ast.hpp"
#include "platform/jmespath/failure.hpp"
#include "platform/jmespath/footprint.hpp"
#include "platform/jmespath/interpreter.hpp"
#include "platform/jmespath/parser.hpp"

namespace zib::platform::jmespath {

Expression::Expression(std::shared_ptr<const detail::Node> root) : root_(std::move(root)) {}

Expected<nlohmann::json, JmesPathError> Expression::search(const nlohmann::json& data) const {
  try {
    // Each call gets a new interpreter, since it counts the bytes copied so far. A document
    // measured at 1 MiB allows 32 + 4 = 36 MiB for one built value.
    detail::Interpreter interpreter(kResultAllowanceBytes + 4 * detail::measure(data).bytes);
    return interpreter.evaluate(*root_, detail::Value::borrow(data)).release();
  } catch (const detail::QueryFailure& failure) {
    return Unexpected(failure.error);
  } catch (const std::exception& e) {
    return Unexpected(JmesPathError{JmesPathErrorKind::InvalidValue,
                                    std::string("evaluation failed: ") + e.what()});
  }
}

Expected<Expression, JmesPathError> compile(std::string_view expression) {
  try {
    return Expression(std::shared_ptr<const detail::Node>(detail::parse(expression)));
  } catch (const detail::QueryFailure& failure) {
    return Unexpected(failure.error);
  } catch (const std::exception& e) {
    return Unexpected(JmesPathError{JmesPathErrorKind::Syntax,
                                    std::string("cannot compile the expression: ") + e.what()});
  }
}

Expected<nlohmann::json, JmesPathError> search(std::string_view expression,
                                               const nlohmann::json& data) {
  auto compiled = compile(expression);
  if (!compiled) return Unexpected(std::move(compiled).error());
  return compiled->search(data);
}

}  // namespace zib::platform::jmespath
