#pragma once

// Listing answers read as JSON values: an XML or JSON body becomes one value
// with snake_case keys, unwrapped down to the object that carries the
// listing, and is then probed through ordered lists of alias keys, because a
// deployment may name a field in snake_case, PascalCase or its own way. The
// first alias that holds a value of the expected kind wins.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/error.hpp"
#include "platform/base/expected.hpp"

namespace zib::jovzib::domain {

using Aliases = std::initializer_list<std::string_view>;
using AliasSpan = std::span<const std::string_view>;

// The body as a listing value. Failures are validation errors "{operation}
// response XML parse failed: {why}" or "{operation} response must be JSON or
// XML: {why}". Wrappers (result, data, body, payload, response,
// list_bucket_result, list_objects_result) around the listing are taken off,
// at most 8 deep; a wrapper holding a text is read as an embedded body
// (with a limit of its own), and stays that text when it cannot be read.
platform::Expected<nlohmann::json, agent::CliError> normalize_listing_value(std::string_view body,
                                                                           std::string_view operation);

// normalize_listing_value as the decoder of a listing request; the operation
// name must outlive the decoder (a literal).
inline auto listing_value_decoder(std::string_view operation) {
  return [operation](std::string_view text) { return normalize_listing_value(text, operation); };
}

// The elements under the first alias holding an array, or the object under
// the first holding an object; empty when none qualifies.
std::vector<nlohmann::json> extract_list_items(const nlohmann::json& object, Aliases aliases);
// The same, as pointers into the object.
std::vector<const nlohmann::json*> list_item_refs(const nlohmann::json& object, AliasSpan aliases);

// The first alias holding a text (also empty) or a non-negative integer
// (written out in decimal).
std::optional<std::string> json_string_field(const nlohmann::json& object, Aliases aliases);
std::optional<std::string> json_string_field(const nlohmann::json& object, AliasSpan aliases);

// A text as it is; otherwise the text under Prefix, or prefix when Prefix is absent.
std::optional<std::string> common_prefix_value(const nlohmann::json& value);

// The first alias holding a bool, or a text that is "true" or "false" in any
// ASCII case. Callers take none as false.
std::optional<bool> json_bool_by_aliases(const nlohmann::json& object, Aliases aliases);

// The first alias holding an integer 0 to 2^32-1, or such a number as
// decimal digits with an optional leading "+".
std::optional<std::uint32_t> json_u32_by_aliases(const nlohmann::json& object, Aliases aliases);
// The same for 0 to 2^64-1.
std::optional<std::uint64_t> json_u64_by_aliases(const nlohmann::json& object, Aliases aliases);

struct ListedObject {
  std::string key;
  std::uint64_t size = 0;  // 0 when the entry gives no size
  std::optional<std::string> last_modified;
  std::optional<std::string> etag;  // as listed, quotes kept
  std::optional<std::string> storage_class;

  bool operator==(const ListedObject&) const = default;
};

// One listed object. Why the entry is not one: it has no key (key, Key), its
// key is not one text (an XML entry with two Key elements, say), or it gives
// a size (size, Size, content_length, ContentLength) that is not a whole
// number from 0 to 2^64-1. A key keeps its bytes, UTF-8 or not.
platform::Expected<ListedObject, std::string> read_listed_object(const nlohmann::json& entry);

}  // namespace zib::jovzib::domain
