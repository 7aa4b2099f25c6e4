/*
 * Words tokens for error messages in two steps: the overload taking a whole token adds the name or
 * number it carries, and hands the remaining kinds to the overload that knows only fixed wordings.
 */
#include "platform/jmespath/token.hpp"

namespace zib::platform::jmespath::detail {

// There is no default label, so a compiler that checks enum switches can warn when a new kind has
// no wording here.
std::string describe(TokenKind kind) {
  switch (kind) {
    case TokenKind::End: return "end of expression";
    case TokenKind::UnquotedIdentifier: return "identifier";
    case TokenKind::QuotedIdentifier: return "quoted identifier";
    case TokenKind::Number: return "number";
    case TokenKind::Literal: return "literal";
    case TokenKind::Dot: return "'.'";
    case TokenKind::Star: return "'*'";
    case TokenKind::Flatten: return "'[]'";
    case TokenKind::Filter: return "'[?'";
    case TokenKind::LeftBracket: return "'['";
    case TokenKind::RightBracket: return "']'";
    case TokenKind::LeftBrace: return "'{'";
    case TokenKind::RightBrace: return "'}'";
    case TokenKind::LeftParen: return "'('";
    case TokenKind::RightParen: return "')'";
    case TokenKind::Comma: return "','";
    case TokenKind::Colon: return "':'";
    case TokenKind::Pipe: return "'|'";
    case TokenKind::Or: return "'||'";
    case TokenKind::And: return "'&&'";
    case TokenKind::Not: return "'!'";
    case TokenKind::Equal: return "'=='";
    case TokenKind::NotEqual: return "'!='";
    case TokenKind::Less: return "'<'";
    case TokenKind::LessEqual: return "'<='";
    case TokenKind::Greater: return "'>'";
    case TokenKind::GreaterEqual: return "'>='";
    case TokenKind::Current: return "'@'";
    case TokenKind::Reference: return "'&'";
  }
  // Reached only if kind holds a value outside the enumerators, since each of them returns above.
  return "token";
}

std::string describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::UnquotedIdentifier: return "identifier '" + token.text + "'";
    case TokenKind::QuotedIdentifier: return "quoted identifier \"" + token.text + "\"";
    case TokenKind::Number: return "number " + std::to_string(token.number);
    // Literals end up here too, so a message says just "literal" and leaves out the JSON value.
    default: return describe(token.kind);
  }
}

}  // namespace zib::platform::jmespath::detail
