#pragma once

#include <string_view>
#include <vector>

#include "platform/jmespath/token.hpp"

namespace zib::platform::jmespath::detail {

// Splits an expression into tokens, ending with an End token. Throws a
// Syntax QueryFailure on malformed input.
std::vector<Token> tokenize(std::string_view expression);

// The 0-based code point position of a byte offset, for error messages.
std::size_t character_position(std::string_view expression, std::size_t byte_offset);

}  // namespace zib::platform::jmespath::detail
