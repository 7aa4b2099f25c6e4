/*
 * Reads a record in two stages: the text becomes a tree whose nodes keep byte offsets, then the
 * layout fills the record from that tree. Either stage may fail, and both failures pass through
 * `positioned`, which needs the original text to turn the offset into a line and column.
 */
#include "zib/src/domain/core/json_document.hpp"

#include <string>

#include "zib/src/domain/core/json_tree.hpp"
#include "zib/src/domain/core/record_reader.hpp"

namespace zib::jovzib::domain {

namespace {

platform::JsonError positioned(std::string_view text, const ReadFailure& failure) {
  return platform::json_error_at(text, failure.offset, failure.message);
}

}  // namespace

platform::Expected<void, platform::JsonError> read_json_document(void* record, std::string_view text,
                                                                 const RecordLayout& layout,
                                                                 std::size_t max_depth) {
  auto tree = read_json_tree(text, max_depth);
  if (!tree) return platform::Unexpected(positioned(text, tree.error()));
  if (auto failure = read_json_record(record, *tree, layout))
    return platform::Unexpected(positioned(text, *failure));
  return {};
}

}  // namespace zib::jovzib::domain
