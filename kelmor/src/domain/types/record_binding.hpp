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
#include "platform/json/record_binding.hpp"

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
// A file's size: an i64 that is never below 0.
BindStatus read_byte_count(const JsonNode& node, std::int64_t& out);
BindStatus read_u64(const JsonNode& node, std::uint64_t& out);
BindStatus read_i32(const JsonNode& node, std::int32_t& out);
BindStatus read_optional_u64(const JsonNode& node, std::optional<std::uint64_t>& out);
// A text map; null gives an empty map and a key given twice keeps its later value.
BindStatus read_meta_map(const JsonNode& node, std::map<std::string, std::string>& out);

// Drive records place a failure at the start of the value it concerns and
// refuse an array with more values than fields as "trailing elements".
inline constexpr platform::BindingStyle kDriveBinding{platform::BindingStyle::Place::ValueStart,
                                                     platform::BindingStyle::Surplus::TrailingElements};

platform::FieldNeed field_need(Absence absence);

template <typename T>
BindStatus read_record(const JsonNode& node, std::string_view type_name,
                       const std::vector<FieldBinding<T>>& fields, T& out) {
  std::vector<platform::FieldRule> rules;
  rules.reserve(fields.size());
  for (const FieldBinding<T>& field : fields)
    rules.push_back(platform::FieldRule{field.canonical, field.accepted, field_need(field.absence)});
  auto failure = platform::bind_json_record(
      node, rules, platform::RecordRules{type_name}, kDriveBinding,
      [&](std::size_t index, const JsonNode& value) -> platform::BindFailure {
        if (auto st = fields[index].read(value, out); !st) return std::move(st).error();
        return std::nullopt;
      });
  if (failure) return platform::Unexpected(std::move(*failure));
  return {};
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
