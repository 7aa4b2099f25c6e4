#pragma once

// The object-storage records read JSON through the shared position-keeping
// tree (platform/json/json_tree.hpp). Their messages place a failure at the
// last byte of the value it concerns, as "… at line {} column {}".

#include "platform/json/json_tree.hpp"

namespace zib::jovzib::domain {

using platform::describe_json_value;
using platform::JsonMember;
using platform::JsonNode;
using platform::read_json_tree;

// A failure while reading: what went wrong and the byte offset it refers to.
using ReadFailure = platform::JsonTreeError;

}  // namespace zib::jovzib::domain
