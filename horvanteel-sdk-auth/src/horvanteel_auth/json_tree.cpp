#include "horvanteel_auth/json_tree.hpp"

#include <limits>

#include <nlohmann/json.hpp>

namespace horvanteel::auth {

namespace {

constexpr std::size_t kMaxNesting = 512;

std::string type_name(const JsonNode& node) {
  switch (node.type) {
    case JsonNode::Type::Null: return "null";
    case JsonNode::Type::Bool: return "a boolean";
    case JsonNode::Type::Integer:
    case JsonNode::Type::BigUnsigned: return "an integer";
    case JsonNode::Type::Float: return "a floating-point number";
    case JsonNode::Type::String: return "a string";
    case JsonNode::Type::Array: return "an array";
    case JsonNode::Type::Object: return "an object";
  }
  return "a value";
}

std::string invalid_type(const JsonNode& node, std::string_view expected) {
  return "invalid type: " + type_name(node) + ", expected " + std::string(expected);
}

// Line and column (1-based) of a byte offset.
std::string position_text(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return " at line " + std::to_string(line) + " column " + std::to_string(column);
}

// The parser's description without its tag and without the "last read"
// excerpt, which would repeat the input.
std::string parser_detail(std::string what) {
  if (what.rfind("[json.exception.", 0) == 0) {
    const auto tag_end = what.find("] ");
    if (tag_end != std::string::npos) what.erase(0, tag_end + 2);
  }
  if (const auto colon = what.find(": "); what.rfind("parse error", 0) == 0 && colon != std::string::npos) {
    what.erase(0, colon + 2);
  }
  if (const auto excerpt = what.find("; last read"); excerpt != std::string::npos) what.erase(excerpt);
  return what;
}

class TreeBuilder {
 public:
  using number_integer_t = nlohmann::json::number_integer_t;
  using number_unsigned_t = nlohmann::json::number_unsigned_t;
  using number_float_t = nlohmann::json::number_float_t;
  using string_t = nlohmann::json::string_t;
  using binary_t = nlohmann::json::binary_t;

  explicit TreeBuilder(std::string_view text) : text_(text) {}

  bool null() { return add(JsonNode{}); }
  bool boolean(bool value) {
    JsonNode node;
    node.type = JsonNode::Type::Bool;
    node.boolean = value;
    return add(std::move(node));
  }
  bool number_integer(number_integer_t value) {
    JsonNode node;
    node.type = JsonNode::Type::Integer;
    node.integer = value;
    return add(std::move(node));
  }
  bool number_unsigned(number_unsigned_t value) {
    JsonNode node;
    if (value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
      node.type = JsonNode::Type::Integer;
      node.integer = static_cast<std::int64_t>(value);
    } else {
      node.type = JsonNode::Type::BigUnsigned;
    }
    return add(std::move(node));
  }
  bool number_float(number_float_t /*value*/, const string_t& /*literal*/) {
    JsonNode node;
    node.type = JsonNode::Type::Float;
    return add(std::move(node));
  }
  bool string(string_t& value) {
    JsonNode node;
    node.type = JsonNode::Type::String;
    node.text = std::move(value);
    return add(std::move(node));
  }
  bool binary(binary_t& /*value*/) { return false; }

  bool start_object(std::size_t /*elements*/) { return open(JsonNode::Type::Object); }
  bool start_array(std::size_t /*elements*/) { return open(JsonNode::Type::Array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& key) {
    pending_key_ = std::move(key);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& /*last_token*/,
                   const nlohmann::detail::exception& error) {
    if (!error_) error_ = parser_detail(error.what()) + position_text(text_, position == 0 ? 0 : position - 1);
    return false;
  }

  std::optional<std::string> error() const { return error_; }
  JsonNode take_root() { return std::move(root_); }

 private:
  bool open(JsonNode::Type type) {
    if (stack_.size() >= kMaxNesting) {
      error_ = "nesting deeper than " + std::to_string(kMaxNesting) + " levels";
      return false;
    }
    JsonNode node;
    node.type = type;
    JsonNode* placed = place(std::move(node));
    stack_.push_back(placed);
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  bool add(JsonNode node) {
    place(std::move(node));
    return true;
  }

  // Puts a value where the parser is: the root, the next array element, or
  // the member named by the last key. Children are appended only to the
  // innermost open container, so pointers to open containers stay valid.
  JsonNode* place(JsonNode node) {
    if (stack_.empty()) {
      root_ = std::move(node);
      return &root_;
    }
    JsonNode& parent = *stack_.back();
    if (parent.type == JsonNode::Type::Array) {
      parent.items.push_back(std::move(node));
      return &parent.items.back();
    }
    parent.members.emplace_back(std::move(pending_key_), std::move(node));
    return &parent.members.back().second;
  }

  std::string_view text_;
  JsonNode root_;
  std::vector<JsonNode*> stack_;
  std::string pending_key_;
  std::optional<std::string> error_;
};

}  // namespace

zib::platform::Expected<JsonNode, ParseError> parse_json_tree(std::string_view text) {
  TreeBuilder builder(text);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
  } catch (const std::exception& error) {
    return zib::platform::Unexpected(ParseError{parser_detail(error.what())});
  }
  if (!ok) {
    return zib::platform::Unexpected(ParseError{builder.error().value_or("malformed JSON")});
  }
  return builder.take_root();
}

std::optional<std::string> read_record(const JsonNode& node, std::string_view record_name,
                                       const std::vector<FieldSpec>& fields, std::size_t min_array_length) {
  if (node.type == JsonNode::Type::Array) {
    const std::size_t count = node.items.size();
    if (count < min_array_length || count > fields.size()) {
      const std::size_t expected = count < min_array_length ? min_array_length : fields.size();
      return "invalid length " + std::to_string(count) + ", expected struct " + std::string(record_name) +
             " with " + std::to_string(expected) + (expected == 1 ? " element" : " elements");
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (auto error = fields[i].read(node.items[i])) return error;
    }
    for (std::size_t i = count; i < fields.size(); ++i) {
      if (fields[i].required) return "missing field `" + std::string(fields[i].name) + "`";
    }
    return std::nullopt;
  }
  if (node.type != JsonNode::Type::Object) {
    return invalid_type(node, "struct " + std::string(record_name));
  }
  std::vector<bool> seen(fields.size(), false);
  for (const auto& [key, value] : node.members) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (key != fields[i].name && (fields[i].alias.empty() || key != fields[i].alias)) continue;
      if (seen[i]) return "duplicate field `" + key + "`";
      seen[i] = true;
      if (auto error = fields[i].read(value)) return error;
      break;
    }
  }
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].required && !seen[i]) return "missing field `" + std::string(fields[i].name) + "`";
  }
  return std::nullopt;
}

FieldReader read_text_into(std::string& out) {
  return [&out](const JsonNode& value) -> std::optional<std::string> {
    if (value.type != JsonNode::Type::String) return invalid_type(value, "a string");
    out = value.text;
    return std::nullopt;
  };
}

FieldReader read_text_or_null_into(std::string& out) {
  return [&out](const JsonNode& value) -> std::optional<std::string> {
    if (value.type == JsonNode::Type::Null) {
      out.clear();
      return std::nullopt;
    }
    if (value.type != JsonNode::Type::String) return invalid_type(value, "a string");
    out = value.text;
    return std::nullopt;
  };
}

FieldReader read_int64_into(std::int64_t& out) {
  return [&out](const JsonNode& value) -> std::optional<std::string> {
    if (value.type == JsonNode::Type::BigUnsigned) return std::string("integer out of range for i64");
    if (value.type != JsonNode::Type::Integer) return invalid_type(value, "i64");
    out = value.integer;
    return std::nullopt;
  };
}

FieldReader read_bool_into(bool& out) {
  return [&out](const JsonNode& value) -> std::optional<std::string> {
    if (value.type != JsonNode::Type::Bool) return invalid_type(value, "a boolean");
    out = value.boolean;
    return std::nullopt;
  };
}

FieldReader read_any_into(JsonNode& out) {
  return [&out](const JsonNode& value) -> std::optional<std::string> {
    out = value;
    return std::nullopt;
  };
}

zib::platform::Expected<void, ParseError> decode_json_record(
    std::string_view text, const std::function<std::optional<std::string>(const JsonNode&)>& read) {
  auto tree = parse_json_tree(text);
  if (!tree) return zib::platform::Unexpected(std::move(tree).error());
  if (auto error = read(*tree)) return zib::platform::Unexpected(ParseError{*error});
  return {};
}

}  // namespace horvanteel::auth
