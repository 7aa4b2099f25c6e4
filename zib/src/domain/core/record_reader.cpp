#include "zib/src/domain/core/record_reader.hpp"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "zib/src/domain/core/field_values.hpp"

namespace zib::jovzib::domain {

namespace {

// The failure when a record's required field is missing; `at` is where the
// record ends.
ReadStatus first_missing_field(const std::vector<bool>& filled, const RecordLayout& layout,
                               std::size_t at) {
  for (std::size_t i = 0; i < layout.fields.size(); ++i)
    if (!filled[i] && layout.fields[i].need == Need::Required)
      return ReadFailure{missing_field_message(layout.fields[i].names.front()), at};
  return std::nullopt;
}

// How many values the array form needs.
std::size_t values_needed(const RecordLayout& layout) {
  if (layout.array_form == ArrayForm::EveryField) return layout.fields.size();
  std::size_t needed = 0;
  for (std::size_t i = 0; i < layout.fields.size(); ++i)
    if (layout.fields[i].need == Need::Required) needed = i + 1;
  return needed;
}

ReadStatus read_json_object(void* record, const JsonNode& object, const RecordLayout& layout) {
  std::vector<bool> filled(layout.fields.size(), false);
  for (const JsonMember& member : object.members) {
    const auto index = layout.field_named(member.key);
    if (!index) continue;
    const FieldLayout& field = layout.fields[*index];
    if (filled[*index])
      return ReadFailure{duplicate_field_message(field.names.front()), key_last_byte(member)};
    filled[*index] = true;
    if (auto failure = field.read_json(record, member.value)) return failure;
  }
  return first_missing_field(filled, layout, last_byte(object));
}

ReadStatus read_json_array(void* record, const JsonNode& array, const RecordLayout& layout) {
  const std::size_t given = array.items.size();
  if (given > layout.fields.size())
    return ReadFailure{invalid_length_message(given, layout), last_byte(array)};
  for (std::size_t i = 0; i < given; ++i)
    if (auto failure = layout.fields[i].read_json(record, array.items[i])) return failure;
  if (given < values_needed(layout)) return ReadFailure{invalid_length_message(given, layout), last_byte(array)};
  return std::nullopt;
}

std::string quoted(std::string_view text) {
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Text right after a list entry would be read as one more entry, which no
// text can be.
ReadStatus text_after_entry(const pugi::xml_node& next, const FieldLayout& list) {
  if (!next || (next.type() != pugi::node_pcdata && next.type() != pugi::node_cdata)) return std::nullopt;
  if (is_blank_xml_text(next.value())) return std::nullopt;
  return ReadFailure{"invalid type: string " + quoted(next.value()) + ", expected " + list.entry_type, 0};
}

// Reads the run that starts at `first` into the list field; returns the run's
// last element through `last`.
ReadStatus read_xml_run(void* record, pugi::xml_node first, const FieldLayout& list,
                        pugi::xml_node& last) {
  const std::string_view run_name = first.name();
  for (pugi::xml_node entry = first;;) {
    if (auto failure = list.read_xml(record, entry)) return failure;
    last = entry;
    const pugi::xml_node next = entry.next_sibling();
    if (auto failure = text_after_entry(next, list)) return failure;
    if (!next || next.type() != pugi::node_element || run_name != next.name()) return std::nullopt;
    entry = next;
  }
}

}  // namespace

ReadStatus read_xml_record(void* record, const pugi::xml_node& element, const RecordLayout& layout) {
  std::vector<bool> filled(layout.fields.size(), false);
  for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const auto index = layout.field_named(local_name(child.name()));
    if (!index) continue;
    const FieldLayout& field = layout.fields[*index];
    if (filled[*index]) return ReadFailure{duplicate_field_message(field.names.front()), 0};
    filled[*index] = true;
    if (field.list) {
      if (auto failure = read_xml_run(record, child, field, child)) return failure;
    } else if (auto failure = field.read_xml(record, child)) {
      return failure;
    }
  }
  return first_missing_field(filled, layout, 0);
}

ReadStatus read_json_record(void* record, const JsonNode& node, const RecordLayout& layout) {
  switch (node.kind) {
    case JsonNode::Kind::Object: return read_json_object(record, node, layout);
    case JsonNode::Kind::Array: return read_json_array(record, node, layout);
    default: return json_type_failure(node, "struct " + layout.name);
  }
}

}  // namespace zib::jovzib::domain
