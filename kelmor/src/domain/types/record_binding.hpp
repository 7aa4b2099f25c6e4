#pragma once

// The binding rules by which every drive record is read from JSON: each
// record is a table of fields with a canonical key, the keys it accepts and
// a reader for its value kind. Keys are matched byte for byte, unknown keys
// are skipped, a field met twice fails with "duplicate field `{}`", a
// missing required field with "missing field `{}`", and a record may also be
// given as an array of its values in declaration order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kelmor/src/domain/types/json_node.hpp"
#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

using BindStatus = platform::Expected<void, NodeError>;

enum class Absence {
  Default,   // an absent key leaves the field's default
  Required,  // an absent key fails the read
  Optional,  // absent in the object form; required in the array form
};

template <typename T>
struct FieldBinding {
  std::string_view canonical;
  std::vector<std::string_view> accepted;  // the canonical key included
  Absence absence = Absence::Default;
  std::function<BindStatus(const JsonNode&, T&)> read;
};

// A value of the wrong kind: "invalid type: {found}, expected {wanted}".
NodeError invalid_type(const JsonNode& node, std::string_view expected);

// Value readers of the kinds the drive records use.
BindStatus read_text(const JsonNode& node, std::string& out);
BindStatus read_optional_text(const JsonNode& node, std::optional<std::string>& out);
BindStatus read_bool(const JsonNode& node, bool& out);
BindStatus read_i64(const JsonNode& node, std::int64_t& out);
BindStatus read_u64(const JsonNode& node, std::uint64_t& out);
BindStatus read_i32(const JsonNode& node, std::int32_t& out);
BindStatus read_optional_u64(const JsonNode& node, std::optional<std::uint64_t>& out);
// A text map; null gives an empty map and a key given twice keeps its later value.
BindStatus read_meta_map(const JsonNode& node, std::map<std::string, std::string>& out);

template <typename T>
BindStatus read_record(const JsonNode& node, std::string_view type_name,
                       const std::vector<FieldBinding<T>>& fields, T& out) {
  const std::string record_name = "struct " + std::string(type_name);
  if (node.kind == JsonNode::Kind::Object) {
    std::vector<bool> seen(fields.size(), false);
    for (const auto& [key, key_end, value] : node.members) {
      std::size_t index = fields.size();
      for (std::size_t i = 0; i < fields.size() && index == fields.size(); ++i) {
        for (std::string_view accepted : fields[i].accepted) {
          if (accepted == key) {
            index = i;
            break;
          }
        }
      }
      if (index == fields.size()) continue;
      if (seen[index]) {
        return platform::Unexpected(
            NodeError{"duplicate field `" + std::string(fields[index].canonical) + "`", value.begin});
      }
      seen[index] = true;
      if (auto st = fields[index].read(value, out); !st) return st;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (!seen[i] && fields[i].absence == Absence::Required) {
        return platform::Unexpected(NodeError{
            "missing field `" + std::string(fields[i].canonical) + "`", node.end});
      }
    }
    return {};
  }
  if (node.kind == JsonNode::Kind::Array) {
    if (node.items.size() > fields.size()) {
      return platform::Unexpected(NodeError{"trailing elements in " + record_name, node.items[fields.size()].begin});
    }
    for (std::size_t i = 0; i < node.items.size(); ++i) {
      if (auto st = fields[i].read(node.items[i], out); !st) return st;
    }
    for (std::size_t i = node.items.size(); i < fields.size(); ++i) {
      if (fields[i].absence != Absence::Default) {
        std::size_t n = fields.size();
        return platform::Unexpected(NodeError{"invalid length " + std::to_string(node.items.size()) +
                                                  ", expected " + record_name + " with " + std::to_string(n) +
                                                  (n == 1 ? " element" : " elements"),
                                              node.end});
      }
    }
    return {};
  }
  return platform::Unexpected(invalid_type(node, record_name));
}

// A JSON array whose elements are each read by `element`.
template <typename E, typename Reader>
BindStatus read_list(const JsonNode& node, std::vector<E>& out, Reader element) {
  if (node.kind != JsonNode::Kind::Array) return platform::Unexpected(invalid_type(node, "a sequence"));
  std::vector<E> list;
  list.reserve(node.items.size());
  for (const JsonNode& item : node.items) {
    E value{};
    if (auto st = element(item, value); !st) return st;
    list.push_back(std::move(value));
  }
  out = std::move(list);
  return {};
}

// Reads a whole body as one record: the text must be one JSON value with
// only white space around it. The error message carries the position.
template <typename T, typename Reader>
platform::Expected<T, std::string> read_body_as(std::string_view text, Reader reader) {
  auto node = parse_json_node(text);
  if (!node) return platform::Unexpected(with_position(text, node.error()));
  T out{};
  if (auto st = reader(*node, out); !st) return platform::Unexpected(with_position(text, st.error()));
  return out;
}

}  // namespace zib::kelmor::domain
