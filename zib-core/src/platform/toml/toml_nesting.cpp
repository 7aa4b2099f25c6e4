#include "platform/toml/toml_nesting.hpp"

#include <string>
#include <vector>

namespace zib::platform::toml_detail {

namespace {

class NestingScanner {
 public:
  NestingScanner(std::string_view text, std::size_t limit) : text_(text), limit_(limit) {}

  std::optional<TomlError> scan() {
    while (pos_ < text_.size() && !error_) step();
    return error_;
  }

 private:
  enum class Expect { StatementKey, Header, Key, Value };
  enum class Container { Array, InlineTable };
  struct Open {
    Container kind;
    std::size_t level;  // the level of the container's own value
  };

  char at(std::size_t offset) const {
    return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0';
  }

  void advance(std::size_t count = 1) {
    for (std::size_t i = 0; i < count && pos_ < text_.size(); ++i, ++pos_) {
      if (text_[pos_] == '\n') {
        ++line_;
        line_start_ = pos_ + 1;
      }
    }
  }

  void check(std::size_t level) {
    if (level <= limit_ || error_) return;
    const std::size_t column = pos_ - line_start_ + 1;
    error_ = TomlError{"the document nests deeper than " + std::to_string(limit_) +
                           " levels at line " + std::to_string(line_) + " column " +
                           std::to_string(column),
                       line_, column};
  }

  // Skips a string of either kind, multi-line ones included; an unclosed
  // string runs to the end of the text.
  void skip_string() {
    const char quote = at(0);
    const bool multi_line = at(1) == quote && at(2) == quote;
    advance(multi_line ? 3 : 1);
    while (pos_ < text_.size()) {
      const char c = at(0);
      if (quote == '"' && c == '\\') {
        advance(2);
        continue;
      }
      if (!multi_line && c == '\n') return;
      if (c == quote && (!multi_line || (at(1) == quote && at(2) == quote))) {
        // Up to two more quotes may belong to the content of a multi-line
        // string: """a"""" ends with the last three.
        std::size_t run = 0;
        while (at(run) == quote) ++run;
        advance(multi_line ? run : 1);
        return;
      }
      advance();
    }
  }

  void skip_comment() {
    while (pos_ < text_.size() && at(0) != '\n') advance();
  }

  // Level of a value inside the innermost open container, or of a key's
  // value when outside of any.
  void start_key(std::size_t level) {
    expect_ = stack_.empty() ? Expect::StatementKey : Expect::Key;
    key_base_ = level;
    key_parts_ = 0;
  }

  void end_statement() {
    stack_.clear();
    start_key(table_level_);
  }

  void step() {
    const char c = at(0);
    if (c == '#') return skip_comment();
    if (c == '\n') {
      if (stack_.empty() || expect_ == Expect::Header) end_statement();
      return advance();
    }
    if (c == ' ' || c == '\t' || c == '\r') return advance();
    switch (expect_) {
      case Expect::StatementKey:
        if (c == '[') return start_header();
        [[fallthrough]];
      case Expect::Key: return key_char(c);
      case Expect::Header: return header_char(c);
      case Expect::Value: return value_char(c);
    }
  }

  void start_header() {
    const bool array_of_tables = at(1) == '[';
    advance(array_of_tables ? 2 : 1);
    expect_ = Expect::Header;
    key_parts_ = 1;
    // An array of tables is one level, each of its tables another.
    key_base_ = array_of_tables ? 1 : 0;
    check(key_base_ + key_parts_);
  }

  // Quoted parts and dots of a key or a header; false for anything else.
  bool key_path_char(char c) {
    if (c == '"' || c == '\'') {
      skip_string();
      return true;
    }
    if (c != '.') return false;
    ++key_parts_;
    check(key_base_ + key_parts_);
    advance();
    return true;
  }

  void header_char(char c) {
    if (key_path_char(c)) return;
    if (c == ']') {
      table_level_ = key_base_ + key_parts_;
      expect_ = Expect::Value;  // whatever follows up to the line's end
      advance(at(1) == ']' ? 2 : 1);
      return;
    }
    advance();
  }

  void key_char(char c) {
    if (c == '}' && !stack_.empty() && stack_.back().kind == Container::InlineTable) {
      return close_container();
    }
    if (key_parts_ == 0) {
      key_parts_ = 1;
      check(key_base_ + 1);
    }
    if (key_path_char(c)) return;
    if (c == '=') {
      value_level_ = key_base_ + key_parts_;
      expect_ = Expect::Value;
      return advance();
    }
    advance();
  }

  void value_char(char c) {
    if (c == '"' || c == '\'') return skip_string();
    if (c == '[' || c == '{') {
      const Container kind = c == '[' ? Container::Array : Container::InlineTable;
      stack_.push_back(Open{kind, value_level_});
      check(value_level_ + 1);
      advance();
      return next_element();
    }
    if (c == ']' || c == '}') return close_container();
    if (c == ',' && !stack_.empty()) {
      advance();
      return next_element();
    }
    advance();
  }

  // What comes next in the innermost container: a value of an array, a key
  // of an inline table.
  void next_element() {
    if (stack_.back().kind == Container::Array) {
      value_level_ = stack_.back().level + 1;
    } else {
      start_key(stack_.back().level);
    }
  }

  void close_container() {
    if (!stack_.empty()) stack_.pop_back();
    expect_ = Expect::Value;
    advance();
  }

  std::string_view text_;
  std::size_t limit_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::size_t line_start_ = 0;
  Expect expect_ = Expect::StatementKey;
  std::vector<Open> stack_;
  std::size_t table_level_ = 0;  // level of the current header's table
  // Level of the table a key is read in; for a header, 1 for an array of
  // tables and 0 otherwise.
  std::size_t key_base_ = 0;
  std::size_t key_parts_ = 0;
  std::size_t value_level_ = 0;  // level a value lands on
  std::optional<TomlError> error_;
};

}  // namespace

std::optional<TomlError> find_excess_nesting(std::string_view text, std::size_t limit) {
  return NestingScanner(text, limit).scan();
}

}  // namespace zib::platform::toml_detail
