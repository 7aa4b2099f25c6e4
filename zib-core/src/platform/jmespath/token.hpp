#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace zib::platform::jmespath::detail {

enum class TokenKind {
  End,
  UnquotedIdentifier,
  QuotedIdentifier,
  Number,
  Literal,  // a JSON literal in backticks or a raw string in single quotes
  Dot,
  Star,
  Flatten,  // []
  Filter,   // [?
  LeftBracket,
  RightBracket,
  LeftBrace,
  RightBrace,
  LeftParen,
  RightParen,
  Comma,
  Colon,
  Pipe,
  Or,
  And,
  Not,
  Equal,
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Current,    // @
  Reference,  // &
};

struct Token {
  TokenKind kind = TokenKind::End;
  std::size_t offset = 0;  // byte offset in the expression
  std::string text;        // identifier name (decoded)
  std::int64_t number = 0;
  nlohmann::json literal;
};

// How a token is named in error messages, e.g. "']'" or "identifier 'foo'".
std::string describe(const Token& token);
std::string describe(TokenKind kind);

}  // namespace zib::platform::jmespath::detail
