#pragma once

// Reading a record from XML or JSON by its RecordLayout; JSON goes through
// the platform's record binding (platform/json/record_binding.hpp). Callers usually go through the typed wrappers of record_fields.hpp and the
// document readers (listing_document.hpp, json_document.hpp).

#include <pugixml.hpp>

#include "zib/src/domain/core/json_tree.hpp"
#include "zib/src/domain/core/record_layout.hpp"

namespace zib::jovzib::domain {

// Fills `record` (of the layout's type) from the children of an element:
// children matched by local name, unknown ones skipped, lists read as one run
// of equally named elements, each field at most once, missing required
// fields reported in table order.
ReadStatus read_xml_record(void* record, const pugi::xml_node& element, const RecordLayout& layout);

// Fills `record` from a JSON object (fields by key) or a JSON array (fields
// by position).
ReadStatus read_json_record(void* record, const JsonNode& node, const RecordLayout& layout);

}  // namespace zib::jovzib::domain
