#include "horvanteel_auth/json_tree.hpp"

#include <limits>
#include <utility>

#include "platform/json/json_tree.hpp"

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

// The sign-in package's view of a node of the shared tree.
JsonNode from_tree(zib::platform::JsonNode&& node) {
  using Kind = zib::platform::JsonNode::Kind;
  JsonNode out;
  switch (node.kind) {
    case Kind::Null: break;
    case Kind::Boolean:
      out.type = JsonNode::Type::Bool;
      out.boolean = node.boolean;
      break;
    case Kind::Negative:
      out.type = JsonNode::Type::Integer;
      out.integer = node.negative;
      break;
    case Kind::Unsigned:
      if (node.unsigned_value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        out.type = JsonNode::Type::Integer;
        out.integer = static_cast<std::int64_t>(node.unsigned_value);
      } else {
        out.type = JsonNode::Type::BigUnsigned;
      }
      break;
    case Kind::Float: out.type = JsonNode::Type::Float; break;
    case Kind::String:
      out.type = JsonNode::Type::String;
      out.text = std::move(node.text);
      break;
    case Kind::Array:
      out.type = JsonNode::Type::Array;
      out.items.reserve(node.items.size());
      for (auto& item : node.items) out.items.push_back(from_tree(std::move(item)));
      break;
    case Kind::Object:
      out.type = JsonNode::Type::Object;
      out.members.reserve(node.members.size());
      for (auto& member : node.members)
        out.members.emplace_back(std::move(member.key), from_tree(std::move(member.value)));
      break;
  }
  return out;
}

}  // namespace

zib::platform::Expected<JsonNode, ParseError> parse_json_tree(std::string_view text) {
  auto tree = zib::platform::read_json_tree(text, kMaxNesting);
  if (!tree) {
    return zib::platform::Unexpected(
        ParseError{zib::platform::json_error_at(text, tree.error().offset, tree.error().message).message});
  }
  return from_tree(std::move(*tree));
}

std::optional<std::string> read_record(const JsonNode& node, std::string_view record_name,
                                       const std::vector<RecordField>& fields, std::size_t min_array_length) {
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
