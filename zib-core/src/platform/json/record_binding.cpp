#include "platform/json/record_binding.hpp"

namespace zib::platform {

namespace {

bool at_value_start(const BindingStyle& style) { return style.place == BindingStyle::Place::ValueStart; }

// Where a failure about a whole container goes: just past it, or on its
// closing bracket.
std::size_t container_offset(const JsonNode& node, const BindingStyle& style) {
  if (at_value_start(style)) return node.end;
  return node.end == 0 ? 0 : node.end - 1;
}

// How many values the array form needs.
std::size_t values_needed(std::span<const FieldRule> fields, const RecordRules& record) {
  if (record.array_needs_every_field) return fields.size();
  std::size_t needed = 0;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].need != FieldNeed::Defaulted) needed = i + 1;
  return needed;
}

}  // namespace

std::string missing_field_message(std::string_view name) {
  return "missing field `" + std::string(name) + "`";
}

std::string duplicate_field_message(std::string_view name) {
  return "duplicate field `" + std::string(name) + "`";
}

std::string invalid_length_message(std::size_t given, std::string_view record_name, std::size_t fields) {
  return "invalid length " + std::to_string(given) + ", expected struct " + std::string(record_name) + " with " +
         std::to_string(fields) + (fields == 1 ? " element" : " elements");
}

std::size_t failure_offset(const JsonNode& node, const BindingStyle& style) {
  if (at_value_start(style)) return node.begin;
  return node.end == 0 ? 0 : node.end - 1;
}

JsonTreeError invalid_type_failure(const JsonNode& node, std::string_view expected, const BindingStyle& style) {
  return JsonTreeError{"invalid type: " + describe_json_value(node) + ", expected " + std::string(expected),
                       failure_offset(node, style)};
}

namespace binding_detail {

std::optional<std::size_t> field_of_key(std::span<const FieldRule> fields, std::string_view key) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    for (const std::string_view candidate : fields[i].keys)
      if (candidate == key) return i;
  return std::nullopt;
}

JsonTreeError duplicate_failure(const FieldRule& field, const JsonMember& member, const BindingStyle& style) {
  const std::size_t at =
      at_value_start(style) ? member.value.begin : (member.key_end == 0 ? 0 : member.key_end - 1);
  return JsonTreeError{duplicate_field_message(field.name), at};
}

BindFailure check_missing(std::span<const FieldRule> fields, const std::vector<bool>& seen,
                          const JsonNode& object, const BindingStyle& style) {
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!seen[i] && fields[i].need == FieldNeed::Required)
      return JsonTreeError{missing_field_message(fields[i].name), container_offset(object, style)};
  return std::nullopt;
}

BindFailure check_surplus(std::span<const FieldRule> fields, const JsonNode& array, const RecordRules& record,
                          const BindingStyle& style) {
  const std::size_t given = array.items.size();
  if (given <= fields.size()) return std::nullopt;
  if (style.surplus == BindingStyle::Surplus::TrailingElements)
    return JsonTreeError{"trailing elements in struct " + std::string(record.name),
                         array.items[fields.size()].begin};
  return JsonTreeError{invalid_length_message(given, record.name, fields.size()), container_offset(array, style)};
}

BindFailure check_shortfall(std::span<const FieldRule> fields, const JsonNode& array, const RecordRules& record,
                            const BindingStyle& style) {
  const std::size_t given = array.items.size();
  if (given >= values_needed(fields, record)) return std::nullopt;
  return JsonTreeError{invalid_length_message(given, record.name, fields.size()), container_offset(array, style)};
}

}  // namespace binding_detail

}  // namespace zib::platform
