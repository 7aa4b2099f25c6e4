/*
 * Forwards the drive records' JSON parsing and error wording to the shared JSON tree, adding only
 * the nesting limit for records.
 */
#include "kelmor/src/domain/types/json_node.hpp"

namespace zib::kelmor::domain {

platform::Expected<JsonNode, NodeError> parse_json_node(std::string_view text) {
  return platform::read_json_tree(text, kRecordNesting);
}

std::string with_position(std::string_view text, const NodeError& error) {
  return platform::json_error_at(text, error.offset, error.message).message;
}

std::string describe_node(const JsonNode& node) { return platform::describe_json_value(node); }

}  // namespace zib::kelmor::domain
