/*
 * Fills a record from XML or JSON by following its layout table. XML is walked here child by
 * child, while JSON goes to the platform's binder with rules drawn from the same table. Values are
 * stored through the layout's callbacks, which cast the untyped record pointer, so the layout must
 * belong to the record's real type. In XML the first failure ends the read, and fields stored
 * before it keep their new values.
 */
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

std::vector<platform::FieldRule> field_rules(const RecordLayout& layout) {
  std::vector<platform::FieldRule> rules;
  rules.reserve(layout.fields.size());
  // Rules keep the table order, because the index the binder passes back selects from
  // layout.fields.
  for (const FieldLayout& field : layout.fields)
    rules.push_back(platform::FieldRule{field.names.front(), field.names,
                                        field.need == Need::Required ? platform::FieldNeed::Required
                                                                     : platform::FieldNeed::Defaulted});
  return rules;
}

// The replace handler matters: with the default one, dump throws on text that is not valid UTF-8.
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
    // Names are compared as written, prefix included. A run ends at the first sibling that is not
    // an element of that name, so in K, K, O, K the last K comes back to read_xml_record as a
    // duplicate field.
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
    // Tracked per field, not per name, so two different aliases of one field also count as a
    // duplicate.
    if (filled[*index]) return ReadFailure{duplicate_field_message(field.names.front()), 0};
    filled[*index] = true;
    if (field.list) {
      // child is the start by value and the end by reference, so the loop resumes after the run
      // instead of meeting its second entry as a duplicate.
      if (auto failure = read_xml_run(record, child, field, child)) return failure;
    } else if (auto failure = field.read_xml(record, child)) {
      return failure;
    }
  }
  return first_missing_field(filled, layout, 0);
}

ReadStatus read_json_record(void* record, const JsonNode& node, const RecordLayout& layout) {
  const std::vector<platform::FieldRule> rules = field_rules(layout);
  const platform::RecordRules rules_of_record{layout.name, layout.array_form == ArrayForm::EveryField};
  return platform::bind_json_record(node, rules, rules_of_record, kStorageBinding,
                                    [&](std::size_t index, const JsonNode& value) {
                                      return layout.fields[index].read_json(record, value);
                                    });
}

}  // namespace zib::jovzib::domain
