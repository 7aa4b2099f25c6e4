#pragma once

#include <string_view>

#include "platform/jmespath/ast.hpp"

namespace zib::platform::jmespath::detail {

// Builds the syntax tree of an expression. Throws a QueryFailure: Syntax for
// malformed or too deeply nested input, UnknownFunction and InvalidArity for
// bad calls, InvalidValue for a slice step of 0.
NodePtr parse(std::string_view expression);

}  // namespace zib::platform::jmespath::detail
