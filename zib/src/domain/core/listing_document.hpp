#pragma once

// Reading a listing answer of the object-storage service: XML when the body's
// first character after white space is "<", JSON otherwise, into the
// listing's top record. A failure becomes an `unknown` CliError reading
// "Failed to parse {operation} response: xml|json: {why} -- body: {first 200
// characters of the body}".

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"
#include "zib/src/domain/core/record_fields.hpp"
#include "zib/src/domain/core/record_layout.hpp"

namespace zib::jovzib::domain {

// Arrays and objects of a JSON listing answer nest at most this deep.
inline constexpr std::size_t kListingMaxDepth = 127;

// Fills `record` (of the layout's type) from the body.
platform::Expected<void, agent::CliError> read_listing_document(void* record, std::string_view body,
                                                                std::string_view operation,
                                                                const RecordLayout& layout);

template <ReadableRecord Record>
platform::Expected<Record, agent::CliError> decode_listing(std::string_view body,
                                                           std::string_view operation) {
  Record record{};
  auto status = read_listing_document(&record, body, operation,
                                      record_layout(std::type_identity<Record>{}));
  if (!status) return platform::Unexpected(std::move(status).error());
  return record;
}

// The first `count` characters of a text (an ill-formed byte counts as one).
std::string_view first_characters(std::string_view text, std::size_t count);

}  // namespace zib::jovzib::domain
