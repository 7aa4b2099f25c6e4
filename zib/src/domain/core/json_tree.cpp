// The positioned JSON reader: nlohmann's SAX parser, fed through an iterator
// that tells how far it has read, building a tree of JsonNode.

#include "zib/src/domain/core/json_tree.hpp"

#include <exception>
#include <iterator>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace zib::jovzib::domain {

namespace {

// A character iterator that publishes how many characters the parser has
// taken, so that every event can be placed in the text.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingIterator(const char* at, const char** taken) : at_(at), taken_(taken) {}
  reference operator*() const { return *at_; }
  CountingIterator& operator++() {
    *taken_ = ++at_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }
  bool operator!=(const CountingIterator& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  const char** taken_;
};

// The description of one of nlohmann's parse errors without its tag and its
// own position ("[json.exception.parse_error.101] parse error at line 1,
// column 2: syntax error ..." gives "syntax error ...").
std::string parse_error_text(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0) {
    const auto tag_end = what.find("] ");
    if (tag_end != std::string::npos) what.erase(0, tag_end + 2);
  }
  if (what.rfind("parse error", 0) == 0) {
    const auto colon = what.find(": ");
    if (colon != std::string::npos) what.erase(0, colon + 2);
  }
  return what;
}

class TreeBuilder {
 public:
  using number_integer_t = nlohmann::json::number_integer_t;
  using number_unsigned_t = nlohmann::json::number_unsigned_t;
  using number_float_t = nlohmann::json::number_float_t;
  using string_t = nlohmann::json::string_t;
  using binary_t = nlohmann::json::binary_t;

  TreeBuilder(const char* start, const char* const& taken, std::size_t max_depth)
      : start_(start), taken_(taken), max_depth_(max_depth) {}

  bool null() { return scalar(JsonNode{}); }
  bool boolean(bool value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Boolean;
    node.boolean = value;
    return scalar(std::move(node));
  }
  bool number_integer(number_integer_t value) {
    JsonNode node;
    if (value >= 0) {
      node.kind = JsonNode::Kind::Unsigned;
      node.unsigned_value = static_cast<std::uint64_t>(value);
    } else {
      node.kind = JsonNode::Kind::Negative;
      node.negative = value;
    }
    return number(std::move(node));
  }
  bool number_unsigned(number_unsigned_t value) {
    JsonNode node;
    node.kind = JsonNode::Kind::Unsigned;
    node.unsigned_value = value;
    return number(std::move(node));
  }
  bool number_float(number_float_t /*value*/, const string_t& literal) {
    JsonNode node;
    node.kind = JsonNode::Kind::Float;
    node.text = literal;
    return number(std::move(node));
  }
  bool string(string_t& value) {
    JsonNode node;
    node.kind = JsonNode::Kind::String;
    node.text = std::move(value);
    return scalar(std::move(node));
  }
  bool binary(binary_t& /*value*/) { return scalar(JsonNode{}); }

  bool start_object(std::size_t /*elements*/) { return open(JsonNode::Kind::Object); }
  bool start_array(std::size_t /*elements*/) { return open(JsonNode::Kind::Array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& key) {
    JsonNode& object = *open_.back();
    object.keys.push_back(std::move(key));
    object.key_ends.push_back(last_taken());
    return true;
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& error) {
    fail(ReadFailure{parse_error_text(error.what()), last_taken()});
    return false;
  }

  JsonNode& root() { return root_; }
  const std::optional<ReadFailure>& failure() const { return failure_; }

 private:
  std::size_t taken() const { return static_cast<std::size_t>(taken_ - start_); }
  std::size_t last_taken() const { return taken() == 0 ? 0 : taken() - 1; }

  void fail(ReadFailure failure) {
    if (!failure_) failure_ = std::move(failure);
  }

  JsonNode* place(JsonNode node) {
    if (open_.empty()) {
      root_ = std::move(node);
      return &root_;
    }
    JsonNode& container = *open_.back();
    container.items.push_back(std::move(node));
    return &container.items.back();
  }

  bool scalar(JsonNode node) {
    node.end = last_taken();
    node.begin = node.end;
    place(std::move(node));
    return true;
  }

  // The lexer knows a number has ended only when it has read the character
  // after it, unless the number ends the text.
  bool number(JsonNode node) {
    node.end = last_taken();
    const char last = start_[node.end];
    const bool part_of_number = (last >= '0' && last <= '9') || last == '.' || last == 'e' ||
                                last == 'E' || last == '+' || last == '-';
    if (!part_of_number && node.end > 0) --node.end;
    node.begin = node.end;
    place(std::move(node));
    return true;
  }

  bool open(JsonNode::Kind kind) {
    if (open_.size() >= max_depth_) {
      fail(ReadFailure{"recursion limit exceeded", last_taken()});
      return false;
    }
    JsonNode node;
    node.kind = kind;
    node.begin = last_taken();
    open_.push_back(place(std::move(node)));
    return true;
  }

  bool close() {
    open_.back()->end = last_taken();
    open_.pop_back();
    return true;
  }

  const char* start_;
  const char* const& taken_;
  std::size_t max_depth_;
  JsonNode root_;
  // The open containers, innermost last. A container's items only grow while
  // it is the innermost one, so pointers to the outer ones stay valid.
  std::vector<JsonNode*> open_;
  std::optional<ReadFailure> failure_;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

platform::Expected<JsonNode, ReadFailure> read_json_tree(std::string_view text,
                                                         std::size_t max_depth) {
  // The parser would skip a byte-order mark; a service answer must not carry one.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    return platform::Unexpected(ReadFailure{"expected value", 0});
  const char* taken = text.data();
  TreeBuilder builder(text.data(), taken, max_depth);
  try {
    const bool ok = nlohmann::json::sax_parse(
        CountingIterator(text.data(), &taken), CountingIterator(text.data() + text.size(), &taken),
        &builder, nlohmann::json::input_format_t::json, /*strict=*/true);
    if (ok && !builder.failure()) return std::move(builder.root());
  } catch (const std::exception& e) {
    return platform::Unexpected(ReadFailure{e.what(), 0});
  }
  if (builder.failure()) return platform::Unexpected(*builder.failure());
  return platform::Unexpected(ReadFailure{"cannot read JSON", 0});
}

std::string describe_json_value(const JsonNode& node) {
  switch (node.kind) {
    case JsonNode::Kind::Null: return "null";
    case JsonNode::Kind::Boolean: return node.boolean ? "boolean `true`" : "boolean `false`";
    case JsonNode::Kind::Negative: return "integer `" + std::to_string(node.negative) + "`";
    case JsonNode::Kind::Unsigned: return "integer `" + std::to_string(node.unsigned_value) + "`";
    case JsonNode::Kind::Float: return "floating point `" + node.text + "`";
    case JsonNode::Kind::String: return "string " + nlohmann::json(node.text).dump();
    case JsonNode::Kind::Array: return "sequence";
    case JsonNode::Kind::Object: return "map";
  }
  return "value";
}

}  // namespace zib::jovzib::domain
