/*
 * Cuts a JMESPath expression into tokens in a single pass from left to right. tokenize() first
 * checks the encoding, then Lexer::run() skips blanks and calls next(), which picks a reader by
 * the first character; each reader moves pos_ past what it consumed. Tokens carry byte offsets,
 * and character_position() turns these into code point positions when an error message needs one.
 * Literals and quoted names are already decoded when they leave here.
 */
#include "platform/jmespath/lexer.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/jmespath/failure.hpp"
#include "platform/jmespath/limits.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform::jmespath::detail {

// For "é.=" the '=' sits at byte 3: the lead byte of é and the dot are counted, the second byte of
// é is not, so the result is 2.
std::size_t character_position(std::string_view expression, std::size_t byte_offset) {
  std::size_t position = 0;
  for (std::size_t i = 0; i < byte_offset && i < expression.size(); ++i) {
    // Count every byte that does not continue a multi-byte sequence.
    if ((static_cast<unsigned char>(expression[i]) & 0xC0) != 0x80) ++position;
  }
  return position;
}

namespace {

bool is_identifier_start(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_identifier_char(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Deepest bracket nesting of a JSON text, ignoring brackets inside strings.
int json_nesting_depth(std::string_view text) {
  // Both bracket kinds share one counter, so [[1],{}] gives 2. Mismatched brackets are not noticed
  // here; the JSON parser rejects them later.
  int depth = 0;
  int deepest = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // Skips the escaped character, so that \" does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

class Lexer {
 public:
  // Keeps a view, so the expression text must outlive the lexer.
  explicit Lexer(std::string_view expression) : text_(expression) {}

  std::vector<Token> run() {
    std::vector<Token> tokens;
    while (true) {
      skip_blanks();
      Token token = next();
      // Read before the token is moved into the list.
      const bool end = token.kind == TokenKind::End;
      tokens.push_back(std::move(token));
      if (end) return tokens;
    }
  }

 private:
  [[noreturn]] void fail_at(std::size_t offset, const std::string& message) const {
    fail(JmesPathErrorKind::Syntax, "syntax error at position " +
                                        std::to_string(character_position(text_, offset)) + ": " +
                                        message);
  }

  bool at_end() const { return pos_ >= text_.size(); }
  // Yields '\0' past the end, so callers can test for a following character without a bounds
  // check.
  char peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }

  void skip_blanks() {
    while (!at_end() && is_blank(text_[pos_])) ++pos_;
  }

  // End uses length 0, which gives it the offset just past the text.
  Token simple(TokenKind kind, std::size_t length) {
    Token token;
    token.kind = kind;
    token.offset = pos_;
    pos_ += length;
    return token;
  }

  // A one-character token, or a two-character one when `second` follows.
  Token one_or_two(TokenKind one, char second, TokenKind two) {
    // With '|' next, "||" becomes one Or token; a lone '|' becomes a Pipe.
    return peek(1) == second ? simple(two, 2) : simple(one, 1);
  }

  Token next() {
    if (at_end()) return simple(TokenKind::End, 0);
    const char c = text_[pos_];
    if (is_identifier_start(c)) return unquoted_identifier();
    // A '-' can only begin a number; the grammar has no subtraction.
    if (is_digit(c) || c == '-') return number();
    switch (c) {
      case '.': return simple(TokenKind::Dot, 1);
      case '*': return simple(TokenKind::Star, 1);
      case ']': return simple(TokenKind::RightBracket, 1);
      case '{': return simple(TokenKind::LeftBrace, 1);
      case '}': return simple(TokenKind::RightBrace, 1);
      case '(': return simple(TokenKind::LeftParen, 1);
      case ')': return simple(TokenKind::RightParen, 1);
      case ',': return simple(TokenKind::Comma, 1);
      case ':': return simple(TokenKind::Colon, 1);
      case '@': return simple(TokenKind::Current, 1);
      case '[':
        // The two characters must touch: "[ ]" gives a LeftBracket and a RightBracket, not a
        // Flatten.
        if (peek(1) == ']') return simple(TokenKind::Flatten, 2);
        if (peek(1) == '?') return simple(TokenKind::Filter, 2);
        return simple(TokenKind::LeftBracket, 1);
      case '|': return one_or_two(TokenKind::Pipe, '|', TokenKind::Or);
      case '&': return one_or_two(TokenKind::Reference, '&', TokenKind::And);
      case '!': return one_or_two(TokenKind::Not, '=', TokenKind::NotEqual);
      case '<': return one_or_two(TokenKind::Less, '=', TokenKind::LessEqual);
      case '>': return one_or_two(TokenKind::Greater, '=', TokenKind::GreaterEqual);
      case '=':
        if (peek(1) == '=') return simple(TokenKind::Equal, 2);
        fail_at(pos_, "expected '==' but found '='");
      case '"': return quoted_identifier();
      case '\'': return raw_string();
      case '`': return json_literal();
      default: break;
    }
    fail_at(pos_, "unexpected character " + describe_character(c));
  }

  static std::string describe_character(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Other bytes are shown in hex, so a stray é is reported by its first byte as 0xC3 and the
    // message never holds half a character.
    if (byte >= 0x20 && byte < 0x7F) return std::string("'") + c + "'";
    static constexpr char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[byte >> 4] + kHex[byte & 0xF];
  }

  Token unquoted_identifier() {
    Token token;
    token.kind = TokenKind::UnquotedIdentifier;
    token.offset = pos_;
    const std::size_t start = pos_;
    while (!at_end() && is_identifier_char(text_[pos_])) ++pos_;
    token.text = std::string(text_.substr(start, pos_ - start));
    return token;
  }

  Token number() {
    Token token;
    token.kind = TokenKind::Number;
    token.offset = pos_;
    const std::size_t start = pos_;
    if (peek() == '-') ++pos_;
    // The error points at the '-', not at the character after it.
    if (!is_digit(peek())) fail_at(start, "expected a digit after '-'");
    while (!at_end() && is_digit(text_[pos_])) ++pos_;
    const auto digits = text_.substr(start, pos_ - start);
    // from_chars reads the sign itself and reports overflow through the error code, so a number
    // too large fails instead of wrapping.
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), token.number);
    if (error != std::errc() || end != digits.data() + digits.size()) {
      fail_at(start, "number " + std::string(digits) + " is out of range");
    }
    return token;
  }

  // The text up to the closing `delimiter`, with the delimiter position
  // skipped. A backslash always takes the next character with it, so an
  // escaped delimiter does not close the text; both characters are kept.
  std::string_view delimited(char delimiter, const char* what) {
    const std::size_t start = pos_;
    ++pos_;
    while (!at_end() && text_[pos_] != delimiter) {
      // A backslash as the last character moves pos_ one past the end; at_end() tests with >= and
      // so still reports the text as unterminated. In 'a\'b' the step of 2 passes over the inner
      // quote.
      pos_ += text_[pos_] == '\\' ? 2 : 1;
    }
    if (at_end()) fail_at(start, std::string("unterminated ") + what);
    const auto body = text_.substr(start + 1, pos_ - start - 1);
    ++pos_;
    return body;
  }

  // Drops the backslash only in front of the delimiter. In a raw string \' becomes ', while \n
  // stays as a backslash and an n.
  static std::string unescape(std::string_view body, char delimiter) {
    std::string out;
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (body[i] == '\\' && i + 1 < body.size() && body[i + 1] == delimiter) {
        out += delimiter;
        ++i;
      } else {
        out += body[i];
      }
    }
    return out;
  }

  Token quoted_identifier() {
    Token token;
    token.kind = TokenKind::QuotedIdentifier;
    token.offset = pos_;
    const auto body = delimited('"', "quoted identifier");
    const auto parsed = nlohmann::json::parse("\"" + std::string(body) + "\"", nullptr, false);
    if (!parsed.is_string()) fail_at(token.offset, "invalid quoted identifier");
    token.text = parsed.get<std::string>();
    return token;
  }

  Token raw_string() {
    Token token;
    token.kind = TokenKind::Literal;
    token.offset = pos_;
    token.literal = unescape(delimited('\'', "raw string"), '\'');
    return token;
  }

  Token json_literal() {
    Token token;
    token.kind = TokenKind::Literal;
    token.offset = pos_;
    // Backticks are unescaped before parsing because \` is not a JSON escape.
    const std::string body = unescape(delimited('`', "JSON literal"), '`');
    const auto first = body.find_first_not_of(" \t\n\r");
    if (first == std::string::npos) fail_at(token.offset, "empty JSON literal");
    // Measured on the text, so a literal that nests too deeply is refused before a value is built
    // from it.
    if (json_nesting_depth(body) > kMaxNestingDepth) {
      fail_at(token.offset, "JSON literal nests deeper than " + std::to_string(kMaxNestingDepth) +
                                " levels");
    }
    token.literal = nlohmann::json::parse(body, nullptr, false);
    if (token.literal.is_discarded()) {
      // Older expressions wrote string literals without quotes: `foo`.
      token.literal = nlohmann::json::parse("\"" + body.substr(first) + "\"", nullptr, false);
      // The quoted retry drops leading blanks but keeps trailing ones. It still fails for text
      // such as a"b, whose quote ends the string early.
      if (!token.literal.is_string()) fail_at(token.offset, "invalid JSON literal");
    }
    return token;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<Token> tokenize(std::string_view expression) {
  // Checked up front, because counting code points by their lead bytes relies on well-formed text.
  if (!is_valid_utf8(expression)) {
    fail(JmesPathErrorKind::Syntax, "syntax error: the expression is not valid UTF-8");
  }
  return Lexer(expression).run();
}

}  // namespace zib::platform::jmespath::detail
