#include "zib/src/domain/core/json_document.hpp"

#include <string>

#include "platform/json/text_position.hpp"
#include "zib/src/domain/core/json_tree.hpp"
#include "zib/src/domain/core/record_reader.hpp"

namespace zib::jovzib::domain {

namespace {

platform::JsonError positioned(std::string_view text, const ReadFailure& failure) {
  const auto position = platform::json_detail::position_of(text, failure.offset);
  return platform::JsonError{failure.message + " at line " + std::to_string(position.line) +
                                 " column " + std::to_string(position.column),
                             position.line, position.column};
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
