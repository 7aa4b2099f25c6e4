#pragma once

// A JSON value as the drive records read it: the shared position-keeping
// tree, in which every object member is kept in the order of the text, a key
// given twice included, integers keep their exact value, and each value
// remembers where it stands, so that the record binding can report duplicate
// fields and positions itself.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/expected.hpp"
#include "platform/json/json_tree.hpp"

namespace zib::kelmor::domain {

using JsonNode = platform::JsonNode;

// A reading failure: the message without position, and the byte offset at
// which reading stopped.
using NodeError = platform::JsonTreeError;

// Arrays and objects of a drive answer or file nest at most this deep.
inline constexpr std::size_t kRecordNesting = 512;

// Reads one JSON value that must fill the text, white space around it
// allowed. Text after the value fails with "trailing characters".
platform::Expected<JsonNode, NodeError> parse_json_node(std::string_view text);

// The message followed by " at line {} column {}" for the offset in `text`.
std::string with_position(std::string_view text, const NodeError& error);

// How an unexpected value is named in messages: `string "a"`, `integer `5``,
// `floating point `1.5``, `boolean `true``, `null`, `sequence`, `map`.
std::string describe_node(const JsonNode& node);

}  // namespace zib::kelmor::domain
