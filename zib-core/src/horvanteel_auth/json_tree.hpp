#pragma once

// The JSON reader of the sign-in package. It keeps every object member in
// text order, duplicates included, so that each record decides for itself:
// a record refuses a field given twice, while a map of named entries lets
// the later entry win. Errors never quote the text they met, since that text
// may be a token.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "horvanteel_auth/credential_error.hpp"
#include "platform/base/expected.hpp"

namespace horvanteel::auth {

struct JsonNode {
  enum class Type { Null, Bool, Integer, BigUnsigned, Float, String, Array, Object };
  Type type = Type::Null;
  bool boolean = false;
  std::int64_t integer = 0;  // Integer: every whole number that fits 64 signed bits
  std::string text;          // String
  std::vector<JsonNode> items;                              // Array
  std::vector<std::pair<std::string, JsonNode>> members;    // Object, duplicates kept
};

// One JSON value filling the whole text (white space around it allowed).
zib::platform::Expected<JsonNode, ParseError> parse_json_tree(std::string_view text);

// Reads one field's value; returns an error text or nothing.
using FieldReader = std::function<std::optional<std::string>(const JsonNode& value)>;

struct RecordField {
  std::string_view name;
  FieldReader read;
  std::string_view alias = {};  // a second key that fills the same field
  bool required = false;
};

// Reads a record given as an object (keys matched exactly, unknown keys
// skipped, a field given twice refused, required fields checked) or as an
// array of the field values in declaration order. An array needs at least
// `min_array_length` values and at most one per field.
std::optional<std::string> read_record(const JsonNode& node, std::string_view record_name,
                                       const std::vector<RecordField>& fields,
                                       std::size_t min_array_length = 0);

// Field readers for the common value types.
FieldReader read_text_into(std::string& out);              // a string only
FieldReader read_text_or_null_into(std::string& out);      // null reads as ""
FieldReader read_int64_into(std::int64_t& out);            // a whole number in 64 signed bits
FieldReader read_bool_into(bool& out);
FieldReader read_any_into(JsonNode& out);

// Parses `text` and reads it with `read` (a record reader over the root);
// the error text of either step.
zib::platform::Expected<void, ParseError> decode_json_record(
    std::string_view text, const std::function<std::optional<std::string>(const JsonNode&)>& read);

}  // namespace horvanteel::auth
