#pragma once

// A JSON document read into a tree that keeps what the strict reader
// (json_io.hpp) refuses to keep: every object member in the order of the
// text, a key given twice included, integers exact over the whole u64 and
// i64 range, and where each value and key stands in the text. Record readers
// use it to decide for themselves which repeated keys matter and to say
// where a field went wrong.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/expected.hpp"
#include "platform/json/json_error.hpp"

namespace zib::platform {

struct JsonMember;

struct JsonNode {
  enum class Kind { Null, Boolean, Negative, Unsigned, Float, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t negative = 0;        // Negative: an integer below zero
  std::uint64_t unsigned_value = 0; // Unsigned: an integer from 0 to 2^64-1
  // String: the unescaped text. Float: the number as written; a number with
  // a fraction or exponent, or an integer beyond 64 bits, is a Float.
  std::string text;
  std::vector<JsonNode> items;      // Array
  std::vector<JsonMember> members;  // Object, in text order, duplicates kept
  std::size_t begin = 0;  // byte offset of the value's first byte
  std::size_t end = 0;    // byte offset just past the value's last byte
};

struct JsonMember {
  std::string key;
  std::size_t key_end = 0;  // byte offset just past the key's closing quote
  JsonNode value;
};

// A failure of the tree reader: the message without a position, and the
// byte offset at which reading stopped.
struct JsonTreeError {
  std::string message;
  std::size_t offset = 0;
};

// Reads one JSON value that must fill the text, white space (space, tab, line
// feed, carriage return) around it allowed. Refuses a byte-order mark
// ("expected value"), text after the value ("trailing characters"), invalid
// UTF-8 and lone surrogates in strings, and arrays or objects nested more
// than `max_depth` levels ("recursion limit exceeded"). Never throws.
Expected<JsonNode, JsonTreeError> read_json_tree(std::string_view text, std::size_t max_depth);

// The error of a failure at byte `offset` of `text`: the message followed by
// " at line {} column {}" (1-based, columns counted in characters).
JsonError json_error_at(std::string_view text, std::size_t offset, std::string message);

// How a value is named when it is not of the kind a reader wants:
// `null`, `boolean `true``, `integer `-1``, `floating point `1.5``,
// `string "a\"b"` (JSON-escaped), `sequence`, `map`.
std::string describe_json_value(const JsonNode& node);

}  // namespace zib::platform
