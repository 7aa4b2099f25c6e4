// The tree reader: a small recursive-descent parser that keeps every member,
// exact integers and the offsets of values and keys.

#include "platform/json/json_tree.hpp"

#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/json/text_position.hpp"
#include "platform/unicode/utf8.hpp"

namespace zib::platform {
namespace {

// Works through the text with one shared cursor, pos_. Each parse method is entered with pos_ on
// the first character of its construct and, on success, leaves it just past the last one. The
// first failure is handed straight up through the recursion, so no parsing goes on after an error.
// pos_ is never reset, so an instance reads one document.
class NodeParser {
 public:
  NodeParser(std::string_view text, std::size_t max_depth) : text_(text), max_depth_(max_depth) {}

  // White space is skipped on both sides of the value, and anything left after that is an error,
  // so "1 2" fails at the 2.
  Expected<JsonNode, JsonTreeError> parse_document() {
    skip_ws();
    JsonNode node;
    if (auto st = parse_value(node, 0); !st) return Unexpected(st.error());
    skip_ws();
    if (pos_ != text_.size()) return fail("trailing characters");
    return node;
  }

 private:
  using Status = Expected<void, JsonTreeError>;

  // The error offset is wherever pos_ stands at the call, so a caller that wants to point at
  // another character must move pos_ first.
  Unexpected<JsonTreeError> fail(std::string message) const {
    return Unexpected(JsonTreeError{std::move(message), pos_});
  }

  void skip_ws() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // Compares only the letters of the word. In "truex" the match succeeds and the x is refused
  // afterwards by whoever expects a separator or the end of the text.
  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // depth counts the containers around this value, and only arrays and objects raise it. With a
  // max_depth of 1, [1] is accepted and [[1]] is refused.
  Status parse_value(JsonNode& node, std::size_t depth) {
    if (pos_ >= text_.size()) return fail("EOF while parsing a value");
    node.begin = pos_;
    char c = text_[pos_];
    Status st;
    if (c == '{') {
      st = parse_object(node, depth + 1);
    } else if (c == '[') {
      st = parse_array(node, depth + 1);
    } else if (c == '"') {
      node.kind = JsonNode::Kind::String;
      st = parse_string(node.text);
    } else if (c == 't' || c == 'f' || c == 'n') {
      if (literal("true")) {
        node.kind = JsonNode::Kind::Boolean;
        node.boolean = true;
      } else if (literal("false")) {
        // node.boolean is left as it came in, so callers must pass a newly constructed node.
        node.kind = JsonNode::Kind::Boolean;
      } else if (literal("null")) {
        node.kind = JsonNode::Kind::Null;
      } else {
        return fail("expected value");
      }
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      st = parse_number(node);
    } else {
      return fail("expected value");
    }
    if (!st) return st;
    // end is one past the last character, so begin to end covers exactly the value as written,
    // without the white space around it.
    node.end = pos_;
    return {};
  }

  Status parse_object(JsonNode& node, std::size_t depth) {
    // Checked before the brace is consumed, so the error points at the container that goes too
    // deep, and the recursion stays bounded by max_depth_.
    if (depth > max_depth_) return fail("recursion limit exceeded");
    node.kind = JsonNode::Kind::Object;
    ++pos_;
    skip_ws();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return {};
    }
    // A comma leads back here, where another key is required. So {"a":1,} fails at the closing
    // brace with "key must be a string".
    while (true) {
      skip_ws();
      if (pos_ >= text_.size()) return fail("EOF while parsing an object");
      if (text_[pos_] != '"') return fail("key must be a string");
      std::string key;
      if (auto st = parse_string(key); !st) return st;
      const std::size_t key_end = pos_;
      skip_ws();
      if (pos_ >= text_.size()) return fail("EOF while parsing an object");
      if (text_[pos_] != ':') return fail("expected `:`");
      ++pos_;
      skip_ws();
      JsonNode value;
      if (auto st = parse_value(value, depth); !st) return st;
      // Appended without looking for an equal key, so duplicates all stay, in text order. key_end
      // lies just past the key's closing quote.
      node.members.push_back(JsonMember{std::move(key), key_end, std::move(value)});
      skip_ws();
      if (pos_ >= text_.size()) return fail("EOF while parsing an object");
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == '}') {
        ++pos_;
        return {};
      }
      return fail("expected `,` or `}`");
    }
  }

  Status parse_array(JsonNode& node, std::size_t depth) {
    if (depth > max_depth_) return fail("recursion limit exceeded");
    node.kind = JsonNode::Kind::Array;
    ++pos_;
    skip_ws();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return {};
    }
    while (true) {
      skip_ws();
      JsonNode value;
      // Also catches a trailing comma: in [1,] the closing bracket is not the start of a value.
      if (auto st = parse_value(value, depth); !st) return st;
      node.items.push_back(std::move(value));
      skip_ws();
      if (pos_ >= text_.size()) return fail("EOF while parsing a list");
      if (text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (text_[pos_] == ']') {
        ++pos_;
        return {};
      }
      return fail("expected `,` or `]`");
    }
  }

  static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Moves pos_ only once all four digits are good, so an error points at the first of them. For
  // example, 00e9 gives 14 * 16 + 9 = 233.
  Expected<unsigned, JsonTreeError> read_hex4() {
    if (pos_ + 4 > text_.size()) return fail("EOF while parsing a string");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      int d = hex_digit(text_[pos_ + i]);
      if (d < 0) return fail("invalid escape");
      value = value * 16 + static_cast<unsigned>(d);
    }
    pos_ += 4;
    return value;
  }

  // Copies stretches of plain characters in one go and decodes escapes between them. Each stretch
  // ends at a quote or backslash, both ASCII, so checking stretches separately never cuts a
  // well-formed UTF-8 sequence in two.
  Status parse_string(std::string& out) {
    ++pos_;  // opening quote
    std::size_t run_start = pos_;
    while (true) {
      if (pos_ >= text_.size()) return fail("EOF while parsing a string");
      // Unsigned, because where char is signed the bytes of multi-byte characters would be
      // negative and be taken for control characters below.
      unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        std::string_view run = text_.substr(run_start, pos_ - run_start);
        if (!is_valid_utf8(run)) return fail("invalid unicode in string");
        out.append(run);
        ++pos_;
        return {};
      }
      if (c < 0x20) return fail("control character (\\u0000-\\u001F) found while parsing a string");
      if (c != '\\') {
        ++pos_;
        continue;
      }
      std::string_view run = text_.substr(run_start, pos_ - run_start);
      if (!is_valid_utf8(run)) return fail("invalid unicode in string");
      out.append(run);
      ++pos_;
      if (pos_ >= text_.size()) return fail("EOF while parsing a string");
      char e = text_[pos_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          auto first = read_hex4();
          if (!first) return Unexpected(first.error());
          char32_t scalar = *first;
          if (scalar >= 0xD800 && scalar <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") return fail("lone leading surrogate in hex escape");
            pos_ += 2;
            auto second = read_hex4();
            if (!second) return Unexpected(second.error());
            if (*second < 0xDC00 || *second > 0xDFFF) return fail("lone leading surrogate in hex escape");
            scalar = 0x10000 + ((scalar - 0xD800) << 10) + (*second - 0xDC00);
          } else if (scalar >= 0xDC00 && scalar <= 0xDFFF) {
            return fail("lone trailing surrogate in hex escape");
          }
          append_utf8(out, scalar);
          break;
        }
        default:
          // Steps back so that the error points at the unknown escape letter.
          --pos_;
          return fail("invalid escape");
      }
      run_start = pos_;
    }
  }

  Status parse_number(JsonNode& node) {
    std::size_t start = pos_;
    bool negative = false;
    if (text_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    // Returns how many digits it passed; zero means that a required digit is missing.
    auto digits = [&] {
      std::size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ - from;
    };
    std::size_t int_start = pos_;
    std::size_t int_digits = digits();
    if (int_digits == 0) return fail("invalid number");
    if (int_digits > 1 && text_[int_start] == '0') {
      // Points the error at the digit after the leading zero, so 012 fails at the 1.
      pos_ = int_start + 1;
      return fail("invalid number");
    }
    bool is_float = false;
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (digits() == 0) return fail("invalid number");
      is_float = true;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (digits() == 0) return fail("invalid number");
      is_float = true;
    }
    std::string_view written = text_.substr(start, pos_ - start);
    if (!is_float) {
      if (negative) {
        std::int64_t value = 0;
        auto [ptr, ec] = std::from_chars(written.data(), written.data() + written.size(), value);
        // An integer below the 64-bit range fails this test and falls through to the Float case.
        // -0 parses as 0 and is stored as Unsigned.
        if (ec == std::errc() && ptr == written.data() + written.size()) {
          node.kind = value < 0 ? JsonNode::Kind::Negative : JsonNode::Kind::Unsigned;
          node.negative = value;
          node.unsigned_value = 0;
          return {};
        }
      } else {
        std::uint64_t value = 0;
        auto [ptr, ec] = std::from_chars(written.data(), written.data() + written.size(), value);
        if (ec == std::errc() && ptr == written.data() + written.size()) {
          node.kind = JsonNode::Kind::Unsigned;
          node.unsigned_value = value;
          return {};
        }
      }
    }
    // Fractions, exponents and integers beyond 64 bits are kept as written.
    node.kind = JsonNode::Kind::Float;
    // Keeping the characters avoids rounding: 18446744073709551616, one more than the unsigned
    // range holds, keeps all its digits.
    node.text = std::string(written);
    return {};
  }

  std::string_view text_;
  std::size_t max_depth_;
  // Never passes text_.size(), which the substr calls rely on, as they throw for a start beyond
  // the end.
  std::size_t pos_ = 0;
};

}  // namespace

// Errors carry a plain byte offset, which json_error_at can turn into a line and column.
Expected<JsonNode, JsonTreeError> read_json_tree(std::string_view text, std::size_t max_depth) {
  return NodeParser(text, max_depth).parse_document();
}

JsonError json_error_at(std::string_view text, std::size_t offset, std::string message) {
  const auto position = json_detail::position_of(text, offset);
  message += " at line " + std::to_string(position.line) + " column " + std::to_string(position.column);
  return JsonError{std::move(message), position.line, position.column};
}

std::string describe_json_value(const JsonNode& node) {
  switch (node.kind) {
    case JsonNode::Kind::Null: return "null";
    case JsonNode::Kind::Boolean: return node.boolean ? "boolean `true`" : "boolean `false`";
    case JsonNode::Kind::Negative: return "integer `" + std::to_string(node.negative) + "`";
    case JsonNode::Kind::Unsigned: return "integer `" + std::to_string(node.unsigned_value) + "`";
    case JsonNode::Kind::Float: return "floating point `" + node.text + "`";
    case JsonNode::Kind::String:
      // dump adds the quotes and escapes, and the replace handler keeps it from throwing on
      // ill-formed UTF-8.
      return "string " + nlohmann::json(node.text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case JsonNode::Kind::Array: return "sequence";
    case JsonNode::Kind::Object: return "map";
  }
  return "value";
}

}  // namespace zib::platform
