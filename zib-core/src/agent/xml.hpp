#pragma once

// XML documents of JSON values. Every output is well-formed: element names
// are made valid from any key, a top-level array is wrapped in the root
// element, and text that XML cannot carry is replaced by U+FFFD.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace zib::agent {

// The name given to each element of a top-level array.
inline constexpr std::string_view kXmlArrayItemName = "item";

// The declaration line and the value as one element named `root`. A
// top-level array becomes the root element holding one "item" element per
// entry (none for an empty array). No indentation, no final line break.
std::string render_xml_document(std::string_view root, const nlohmann::json& value);

// "<n>escaped text</n>".
std::string render_xml_scalar(std::string_view name, std::string_view text);

// The element name of a key: ASCII letters, digits, "-" and "_" are kept,
// every other character becomes "_", as does a digit or "-" in first
// position; the empty key gives "value".
std::string xml_element_name(std::string_view key);

}  // namespace zib::agent
