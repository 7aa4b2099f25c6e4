#pragma once

// Reading a record from a whole JSON text. Failures are JsonErrors whose
// message ends with " at line {} column {}".

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "platform/base/expected.hpp"
#include "platform/json/json_error.hpp"
#include "zib/src/domain/core/record_fields.hpp"
#include "zib/src/domain/core/record_layout.hpp"

namespace zib::jovzib::domain {

// Arrays and objects of a JSON record file or answer nest at most this deep.
inline constexpr std::size_t kRecordMaxDepth = 128;

// Fills `record` (of the layout's type) from the text, which must hold one
// JSON value and nothing else but white space.
platform::Expected<void, platform::JsonError> read_json_document(void* record, std::string_view text,
                                                                 const RecordLayout& layout,
                                                                 std::size_t max_depth);

template <ReadableRecord Record>
platform::Expected<Record, platform::JsonError> decode_json_record(
    std::string_view text, std::size_t max_depth = kRecordMaxDepth) {
  Record record{};
  auto status =
      read_json_document(&record, text, record_layout(std::type_identity<Record>{}), max_depth);
  if (!status) return platform::Unexpected(std::move(status).error());
  return record;
}

}  // namespace zib::jovzib::domain
