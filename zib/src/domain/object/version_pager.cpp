/*
 * Collects a complete version listing by requesting pages until one is not marked as truncated.
 * Versions and delete markers go through the same helper into one list, and common prefixes are
 * gathered beside them. The position between pages is a pair of markers, key and version id, taken
 * from each answer and sent with the next request. Sorting waits until the last page is in, and an
 * error on any page discards what was gathered so far.
 */
#include "zib/src/domain/object/version_pager.hpp"

#include <algorithm>

#include "handler_common/listing_scope.hpp"
#include "handler_common/page_markers.hpp"

#include "zib/src/domain/core/listing_values.hpp"

namespace zib::jovzib::domain {

namespace {

using agent::CliError;
using nlohmann::json;
using platform::Unexpected;

constexpr std::string_view kOperation = "ListObjectVersions";

// Adds to entries and never clears it, so versions, delete markers and successive pages accumulate
// in one vector. An error can leave part of a page appended; the caller then drops the whole
// listing.
ClientResult<void> append_entries(const std::vector<json>& items, const handler_common::ListingScope& scope,
                                  std::vector<VersionEntry>& entries) {
  for (const json& item : items) {
    auto key = json_string_field(item, {"key", "Key"});
    auto version_id = json_string_field(item, {"version_id", "VersionId"});
    // Entries skipped here are not checked against the scope either, as that check needs the key.
    if (!key || !version_id) continue;
    if (auto inside = scope.check_key(*key); !inside) return inside;
    entries.push_back(VersionEntry{std::move(*key), std::move(*version_id),
                                   json_u64_by_aliases(item, {"size", "Size"}).value_or(0)});
  }
  return {};
}

}  // namespace

ClientResult<VersionListing> list_all_object_versions(const ZibClient& client, std::string_view bucket,
                                                      const std::optional<std::string>& prefix,
                                                      const std::optional<std::string>& delimiter) {
  VersionListing listing;
  std::optional<std::string> key_marker;
  std::optional<std::string> version_id_marker;
  const Decoder<json> decoder = listing_value_decoder(kOperation);
  handler_common::PageMarkers followed("truncated ListObjectVersions response");
  // Built once for all pages, since the prefix stays the same throughout the listing.
  const handler_common::ListingScope scope("ListObjectVersions response", prefix.value_or(""));
  while (true) {
    QueryMap query{{"versions", ""}, {"max-keys", "1000"}};
    if (prefix) query["prefix"] = *prefix;
    if (delimiter) query["delimiter"] = *delimiter;
    if (key_marker) query["key-marker"] = *key_marker;
    if (version_id_marker) query["version-id-marker"] = *version_id_marker;
    auto decoded =
        execute_bucket_decoded_request<json>(client, "GET", bucket, query, {}, std::nullopt, decoder, BodyBytes::Kept);
    if (!decoded) return Unexpected(std::move(decoded).error());
    const json& value = decoded->value;

    auto versions = append_entries(extract_list_items(value, {"versions", "Versions", "version", "Version"}),
                                   scope, listing.entries);
    if (!versions) return Unexpected(std::move(versions).error());
    auto markers = append_entries(
        extract_list_items(value, {"delete_markers", "DeleteMarkers", "delete_marker", "DeleteMarker"}), scope,
        listing.entries);
    if (!markers) return Unexpected(std::move(markers).error());
    for (const json& entry : extract_list_items(
             value, {"common_prefixes", "CommonPrefixes", "commonPrefixes", "common_prefix", "commonPrefix"})) {
      auto text = common_prefix_value(entry);
      if (!text) continue;
      if (auto inside = scope.check_folder(*text); !inside) return Unexpected(std::move(inside).error());
      listing.common_prefixes.push_back(std::move(*text));
    }
    // A missing flag counts as false and ends the paging with what has been read.
    if (!json_bool_by_aliases(value, {"is_truncated", "IsTruncated"}).value_or(false)) break;
    auto next_key = json_string_field(value, {"next_key_marker", "NextKeyMarker"});
    auto next_version = json_string_field(value, {"next_version_id_marker", "NextVersionIdMarker"});
    // One marker is enough to go on; only the absence of both leaves no position to continue from.
    if (!next_key && !next_version) {
      return Unexpected(CliError::validation("truncated ListObjectVersions response is missing pagination markers"));
    }
    // Has to run before the moves below, which empty both markers.
    if (auto fresh = followed.follow(next_key, next_version); !fresh) return Unexpected(std::move(fresh).error());
    // Both markers are replaced, even by an absent one, so that no old value is paired with a new
    // one. If an answer gives only the key marker "b", the next request sends key-marker=b and no
    // version-id-marker, whatever the last request sent.
    key_marker = std::move(next_key);
    version_id_marker = std::move(next_version);
  }
  // The defaulted comparison orders by key, then version id, then size. Repeated entries stay in
  // the list, while repeated common prefixes are reduced to one: a/, b/, a/ becomes a/, b/.
  std::sort(listing.entries.begin(), listing.entries.end());
  std::sort(listing.common_prefixes.begin(), listing.common_prefixes.end());
  listing.common_prefixes.erase(std::unique(listing.common_prefixes.begin(), listing.common_prefixes.end()),
                                listing.common_prefixes.end());
  return listing;
}

}  // namespace zib::jovzib::domain
