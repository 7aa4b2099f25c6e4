#pragma once

// The converters that turn a service answer into the JSON value the raw
// commands print and the listing readers probe: XML to JSON (every leaf a
// string, repeated names as arrays, the root's own name dropped) and the
// rewriting of object keys into snake_case.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/base/expected.hpp"
#include "zib/src/domain/core/body_bytes.hpp"

namespace zib::jovzib::domain {

// True when the bytes, after leading space, tab, LF, FF or CR, start with
// "<" followed by "!", "?" or an ASCII letter. A byte-order mark is no XML.
bool looks_like_xml(std::string_view bytes);

// The XML document as a JSON value: an element with children becomes an
// object of them (its own text dropped), any other element its trimmed text
// as a string; a name given twice becomes an array; attributes, comments,
// processing instructions and the document type are ignored; CDATA is kept
// as written. JSON null for a document without an element. Elements nested
// deeper than the JSON readers' limit (512) are refused. Errors read
// "xml parse error: ..." or "xml decode: ...". Element names always have
// ill-formed UTF-8 replaced; element text only when `text` says so.
platform::Expected<nlohmann::json, std::string> xml_to_json(std::string_view bytes,
                                                           BodyBytes text = BodyBytes::Replaced);

// One key in snake_case: NextContinuationToken -> next_continuation_token,
// ETag -> e_tag, ID -> id, Content-Type -> content_type.
std::string snake_case_key(std::string_view key);

// Every object key of the value, at any depth, through snake_case_key; when
// two keys of one object meet, the later one in key order wins.
nlohmann::json normalize_json_keys(const nlohmann::json& value);

}  // namespace zib::jovzib::domain
