/*
 * Turns listing options and lookup names into ordered query pairs, with one shared helper for
 * paging so that the listings treat limit and marker alike.
 */
#include "kelmor/src/domain/operations/query_builders.hpp"

#include <cstdint>
#include <optional>

namespace zib::kelmor::domain {

namespace {

// "limit" (decimal) when present, then "marker" when present (even empty).
QueryPairs paging_pairs(std::optional<std::int32_t> limit, const std::optional<std::string>& marker) {
  // A limit of 50 with an empty marker gives limit=50 and then an empty marker pair; with neither
  // set the list is empty.
  QueryPairs pairs;
  if (limit) pairs.emplace_back("limit", std::to_string(*limit));
  if (marker) pairs.emplace_back("marker", *marker);
  return pairs;
}

}  // namespace

QueryPairs list_files_query(const ListFilesInput& input) {
  QueryPairs pairs = paging_pairs(input.limit, input.marker);
  // Tests for presence and not for content, so an empty prefix or delimiter is still sent.
  if (input.prefix) pairs.emplace_back("prefix", *input.prefix);
  if (input.delimiter) pairs.emplace_back("delimiter", *input.delimiter);
  return pairs;
}

QueryPairs paging_query(const ListSpacesInput& input) { return paging_pairs(input.limit, input.marker); }

QueryPairs list_instances_query(const ListInstancesInput& input) { return paging_pairs(input.limit, input.marker); }

QueryPairs get_space_by_name_query(const GetSpaceByNameInput& input) {
  QueryPairs pairs{{"spaceName", input.space_name}};
  // The identifier wins when both are given. With neither, only spaceName is returned, and no
  // error is raised, so callers must rule that case out beforehand.
  if (!input.instance_id.empty()) {
    pairs.emplace_back("instanceId", input.instance_id);
  } else if (!input.instance_name.empty()) {
    pairs.emplace_back("instanceName", input.instance_name);
  }
  return pairs;
}

QueryPairs get_instance_by_name_query(const std::string& name) { return {{"name", name}}; }

}  // namespace zib::kelmor::domain
