#pragma once

// A JSON document read into a tree that remembers where each value stands in
// the text, so that a record reader can say where a field went wrong.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/expected.hpp"

namespace zib::jovzib::domain {

struct JsonNode {
  enum class Kind { Null, Boolean, Negative, Unsigned, Float, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t negative = 0;
  std::uint64_t unsigned_value = 0;
  std::string text;  // a string's value, or a float's literal as written
  std::vector<JsonNode> items;     // array elements, or object member values
  std::vector<std::string> keys;   // object member keys, parallel to items
  std::vector<std::size_t> key_ends;  // offset of each key's closing quote
  std::size_t begin = 0;  // offset of the value's first byte
  std::size_t end = 0;    // offset of the value's last byte
};

// A failure while reading: what went wrong and the byte offset it refers to.
struct ReadFailure {
  std::string message;
  std::size_t offset = 0;
};

// Parses one JSON value that fills the text apart from white space around it.
// Refuses a byte-order mark, malformed text and arrays or objects nested more
// than `max_depth` levels. Keys given twice are kept: the record readers
// decide which ones matter.
platform::Expected<JsonNode, ReadFailure> read_json_tree(std::string_view text,
                                                         std::size_t max_depth);

// "invalid type: string \"x\", expected {}"-style description of a value.
std::string describe_json_value(const JsonNode& node);

}  // namespace zib::jovzib::domain
