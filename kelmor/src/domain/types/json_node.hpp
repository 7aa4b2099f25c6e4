#pragma once

// A JSON value as the drive records read it: every object member is kept in
// the order of the text, a key given twice included, integers keep their
// exact value, and each value remembers where it starts, so that the record
// binding can report duplicate fields and positions itself.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/expected.hpp"

namespace zib::kelmor::domain {

struct JsonNode {
  enum class Kind { Null, Bool, Signed, Unsigned, Float, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t signed_value = 0;    // Signed: a negative integer
  std::uint64_t unsigned_value = 0; // Unsigned: a non-negative integer that fits 64 bits
  std::string text;                 // String: the unescaped text; Float: the number as written
  std::vector<JsonNode> items;      // Array
  std::vector<std::pair<std::string, JsonNode>> members;  // Object, in text order
  std::size_t offset = 0;           // where the value starts
  std::size_t end_offset = 0;       // just after the value
};

// A reading failure: the message without position, and the byte offset at
// which reading stopped.
struct NodeError {
  std::string message;
  std::size_t offset = 0;
};

// Reads one JSON value that must fill the text, white space around it
// allowed. Text after the value fails with "trailing characters".
platform::Expected<JsonNode, NodeError> parse_json_node(std::string_view text);

// The message followed by " at line {} column {}" for the offset in `text`.
std::string with_position(std::string_view text, const NodeError& error);

// How an unexpected value is named in messages: `string "a"`, `integer `5``,
// `floating point `1.5``, `boolean `true``, `null`, `sequence`, `map`.
std::string describe_node(const JsonNode& node);

}  // namespace zib::kelmor::domain
