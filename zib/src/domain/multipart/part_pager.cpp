/*
 * Collects the numbers of the parts a multipart upload already holds by requesting ListParts pages
 * until one is not marked truncated. Each round builds a query from the current marker, decodes
 * the answer to JSON, adds its part numbers to one set and takes the next marker from the same
 * answer. Any failure ends the loop with an error, and the numbers gathered so far are dropped.
 */
#include "zib/src/domain/multipart/part_pager.hpp"

#include "handler_common/page_markers.hpp"
#include "zib/src/domain/core/listing_values.hpp"

namespace zib::jovzib::domain {

namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr std::string_view kOperation = "ListParts";

}  // namespace

QueryMap build_list_parts_query(std::string_view upload_id, const std::optional<std::string>& marker,
                                bool internal_surface) {
  // The marker is ignored here, so a second query would equal the first; list_all_parts relies on
  // this form having no "max-parts".
  if (internal_surface) return {{"uploadID", std::string(upload_id)}};
  QueryMap query{{"uploadId", std::string(upload_id)}, {"max-parts", "1000"}};
  if (marker) query["part-number-marker"] = *marker;
  return query;
}

void collect_part_numbers(const std::vector<nlohmann::json>& records, PartNumberSet& parts) {
  for (const json& record : records) {
    if (const auto number = json_u32_by_aliases(record, {"part_number", "part_id", "PartNumber"})) {
      parts.insert(*number);
    }
  }
}

ClientResult<PartNumberSet> list_all_parts(const ZibClient& client, std::string_view bucket, std::string_view key,
                                           std::string_view upload_id, bool internal_surface) {
  PartNumberSet parts;
  std::optional<std::string> marker;
  const Decoder<json> decoder = listing_value_decoder(kOperation);
  handler_common::PageMarkers followed("truncated ListParts JSON response");
  while (true) {
    const QueryMap query = build_list_parts_query(upload_id, marker, internal_surface);
    auto decoded =
        execute_object_decoded_request<json>(client, "GET", bucket, key, query, {}, std::nullopt, decoder);
    if (!decoded) return Unexpected(std::move(decoded).error());
    const json& value = decoded->value;
    collect_part_numbers(extract_list_items(value, {"parts", "part", "Parts", "Part"}), parts);
    // A page without the flag counts as the last one.
    if (!json_bool_by_aliases(value, {"is_truncated", "IsTruncated"}).value_or(false)) return parts;
    auto next_marker = json_string_field(value, {"next_part_number_marker", "NextPartNumberMarker"});
    if (!next_marker) {
      return Unexpected(CliError::validation("truncated ListParts JSON response is missing next part marker"));
    }
    // The check has to come before the move below, which empties next_marker. A first page ending
    // at marker "1000" passes, and the next query carries part-number-marker=1000; getting "1000"
    // again is refused, which keeps the loop from running forever.
    if (auto fresh = followed.follow(*next_marker); !fresh) return Unexpected(std::move(fresh).error());
    marker = std::move(next_marker);
    // The absence of "max-parts" tells that the query was of the kind that cannot carry a marker.
    if (!query.contains("max-parts")) {
      return Unexpected(CliError::validation(
          "truncated ListParts JSON response cannot be continued: this service takes no part-number marker"));
    }
  }
}

}  // namespace zib::jovzib::domain
