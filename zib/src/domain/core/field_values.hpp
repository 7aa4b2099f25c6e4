#pragma once

// Readers of single field values: texts, unsigned numbers and booleans, from
// a JSON value or from the text of an XML element.

#include <cstdint>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "zib/src/domain/core/json_tree.hpp"
#include "zib/src/domain/core/record_layout.hpp"

namespace zib::jovzib::domain {

// An unsigned field type: its largest value and its name in messages.
struct UnsignedType {
  std::uint64_t max;
  std::string_view name;  // "u32", "u64"
};
inline constexpr UnsignedType kU32{UINT32_MAX, "u32"};
inline constexpr UnsignedType kU64{UINT64_MAX, "u64"};

// JSON: a string; a non-negative integer without fraction or exponent within
// the type; true or false.
ReadStatus read_json_text(std::string& out, const JsonNode& node);
ReadStatus read_json_unsigned(std::uint64_t& out, const JsonNode& node, UnsignedType type);
ReadStatus read_json_boolean(bool& out, const JsonNode& node);
// The failure of a value of the wrong kind, e.g. "invalid type: null,
// expected a string".
ReadFailure json_type_failure(const JsonNode& node, std::string_view expected);

// XML: the element's text (references resolved, CDATA as it stands, white
// space around the text removed; child elements are refused); decimal digits
// with an optional "+"; the boolean words.
ReadStatus read_xml_text(std::string& out, const pugi::xml_node& element);
ReadStatus read_xml_unsigned(std::uint64_t& out, const pugi::xml_node& element, UnsignedType type);
ReadStatus read_xml_boolean(bool& out, const pugi::xml_node& element);

// The parsing steps behind the XML readers, on text.
ReadStatus parse_unsigned_text(std::uint64_t& out, std::string_view text, UnsignedType type);
ReadStatus parse_boolean_word(bool& out, std::string_view text);

// An element name without its namespace prefix.
std::string_view local_name(std::string_view name);

// True when the text holds nothing but space, tab, carriage return and line feed.
bool is_blank_xml_text(std::string_view text);

}  // namespace zib::jovzib::domain
