#pragma once

// The one engine that binds a record to a JSON value read by the tree reader
// (json_tree.hpp). A record is a table of fields, each with the name its
// messages use, the keys that fill it and whether it may be left out. The
// record comes as an object (keys matched byte for byte, unknown keys
// skipped, a field met twice refused with "duplicate field `{}`", a required
// field left out refused with "missing field `{}`") or as an array of its
// field values in table order ("invalid length {}, expected struct {} with
// {} elements"). The record readers of each service choose where a failure
// is placed and how an over-long array is worded.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_tree.hpp"

namespace zib::platform {

enum class FieldNeed {
  Defaulted,     // may be left out in either form; keeps its default
  Required,      // must be given in either form
  ArrayOnly,     // may be left out of the object form, not of the array form
};

// How one field is named and needed; a view into the record's own table.
struct FieldRule {
  std::string_view name;                    // in messages
  std::span<const std::string_view> keys;   // every key that fills the field
  FieldNeed need = FieldNeed::Defaulted;
};

// Where failures are placed, and how an array with more values than fields
// is refused.
struct BindingStyle {
  enum class Place {
    ValueStart,  // the first byte of the value, a container's end just past it
    LastByte,    // the last byte of the value (of the key, for a repeated field)
  };
  enum class Surplus {
    InvalidLength,     // "invalid length {}, expected struct {} with {} elements"
    TrailingElements,  // "trailing elements in struct {}" at the first value too many
  };
  Place place = Place::LastByte;
  Surplus surplus = Surplus::InvalidLength;
};

// The record as a whole.
struct RecordRules {
  std::string_view name;             // as in "struct {name}"
  bool array_needs_every_field = false;  // else up to its last needed field
};

using BindFailure = std::optional<JsonTreeError>;

// The record messages every reader shares.
std::string missing_field_message(std::string_view name);
std::string duplicate_field_message(std::string_view name);
std::string invalid_length_message(std::size_t given, std::string_view record_name, std::size_t fields);
// "invalid type: {what the value is}, expected {expected}", placed by the style.
JsonTreeError invalid_type_failure(const JsonNode& node, std::string_view expected, const BindingStyle& style);
// Where the style places a failure about a value.
std::size_t failure_offset(const JsonNode& node, const BindingStyle& style);

namespace binding_detail {

std::optional<std::size_t> field_of_key(std::span<const FieldRule> fields, std::string_view key);
BindFailure check_missing(std::span<const FieldRule> fields, const std::vector<bool>& seen,
                          const JsonNode& object, const BindingStyle& style);
BindFailure check_surplus(std::span<const FieldRule> fields, const JsonNode& array, const RecordRules& record,
                          const BindingStyle& style);
BindFailure check_shortfall(std::span<const FieldRule> fields, const JsonNode& array, const RecordRules& record,
                            const BindingStyle& style);
JsonTreeError duplicate_failure(const FieldRule& field, const JsonMember& member, const BindingStyle& style);

}  // namespace binding_detail

// Binds `node` to the record whose fields are `fields`; `read(i, value)`
// reads the value of field i and returns its failure, if any.
template <typename Read>
BindFailure bind_json_record(const JsonNode& node, std::span<const FieldRule> fields, const RecordRules& record,
                             const BindingStyle& style, Read&& read) {
  using namespace binding_detail;
  if (node.kind == JsonNode::Kind::Object) {
    std::vector<bool> seen(fields.size(), false);
    for (const JsonMember& member : node.members) {
      const auto index = field_of_key(fields, member.key);
      if (!index) continue;
      if (seen[*index]) return duplicate_failure(fields[*index], member, style);
      seen[*index] = true;
      if (BindFailure failure = read(*index, member.value)) return failure;
    }
    return check_missing(fields, seen, node, style);
  }
  if (node.kind == JsonNode::Kind::Array) {
    if (BindFailure failure = check_surplus(fields, node, record, style)) return failure;
    for (std::size_t i = 0; i < node.items.size(); ++i)
      if (BindFailure failure = read(i, node.items[i])) return failure;
    return check_shortfall(fields, node, record, style);
  }
  return invalid_type_failure(node, "struct " + std::string(record.name), style);
}

}  // namespace zib::platform
