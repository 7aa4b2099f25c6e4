#pragma once

// The object-storage records read JSON through the shared position-keeping
// tree (platform/json/json_tree.hpp). Their messages place a failure at the
// last byte of the value it concerns, as "… at line {} column {}".

#include <cstddef>

#include "platform/json/json_tree.hpp"

namespace zib::jovzib::domain {

using platform::describe_json_value;
using platform::JsonMember;
using platform::JsonNode;
using platform::read_json_tree;

// A failure while reading: what went wrong and the byte offset it refers to.
using ReadFailure = platform::JsonTreeError;

// The offset of a value's last byte, where the record messages place it.
inline std::size_t last_byte(const JsonNode& node) { return node.end == 0 ? 0 : node.end - 1; }

// The offset of a member key's closing quote.
inline std::size_t key_last_byte(const JsonMember& member) {
  return member.key_end == 0 ? 0 : member.key_end - 1;
}

}  // namespace zib::jovzib::domain
