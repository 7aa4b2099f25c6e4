#pragma once
// The page loop of `ls`: pages of at most 1000 records are requested until
// --max-keys records are collected or the service has no more. A page that
// holds more records than are still wanted keeps those first in key order,
// and the marker handed out is then the last kept record's key (the service
// resumes after it), never the page's own marker, which would skip the
// records that were not shown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "kelmor/src/handler/batch/du_report.hpp"
#include "handler_common/page_markers.hpp"
#include "kelmor/src/handler/high_level/transfer_checkpoints.hpp"

namespace zib::kelmor::handler {

// One answer of the service: its records in the order they are shown, each
// with the key the listing is ordered by.
template <typename Record>
struct ListingPage {
  std::vector<Record> records;
  std::vector<std::string> keys;  // one per record
  std::string next_marker;
  bool truncated = false;  // the service has more after next_marker
  std::string request_id;
};

// A page of records in service order, each keyed by `key_of`.
template <typename Record, typename KeyOf>
ListingPage<Record> keyed_page(std::vector<Record> records, KeyOf key_of, std::string next_marker, bool truncated,
                               std::string request_id) {
  ListingPage<Record> page;
  for (auto& record : records) {
    page.keys.push_back(key_of(record));
    page.records.push_back(std::move(record));
  }
  page.next_marker = std::move(next_marker);
  page.truncated = truncated;
  page.request_id = std::move(request_id);
  return page;
}

template <typename Record>
struct CollectedListing {
  std::vector<Record> records;
  std::optional<std::string> next_marker;  // none when nothing remains
  std::string request_id;
};

template <typename Record>
using PageFetcher =
    std::function<HighLevelResult<ListingPage<Record>>(const std::optional<std::string>& marker, std::int32_t limit)>;

// The indices of the `room` records to keep, in page order, and the key
// to resume after.
struct PageCut {
  std::vector<std::size_t> kept;
  std::string resume_after;
};

inline PageCut cut_page(const std::vector<std::string>& keys, std::size_t room) {
  std::vector<std::size_t> order(keys.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  order.resize(room);
  PageCut cut;
  if (!order.empty()) cut.resume_after = keys[order.back()];
  std::sort(order.begin(), order.end());
  cut.kept = std::move(order);
  return cut;
}

template <typename Record>
HighLevelResult<CollectedListing<Record>> collect_listing(std::optional<std::string> marker, std::int32_t max_keys,
                                                          const PageFetcher<Record>& fetch) {
  CollectedListing<Record> listing;
  if (max_keys <= 0) return listing;
  const auto wanted = static_cast<std::size_t>(max_keys);
  handler_common::PageMarkers followed("Kelmor listing response");
  if (marker) (void)followed.follow(*marker);
  while (true) {
    auto page = fetch(marker, page_limit(listing.records.size(), max_keys));
    if (!page) return platform::Unexpected(page.error());
    listing.request_id = page->request_id;
    const std::size_t room = wanted - listing.records.size();
    if (page->records.size() > room) {
      // Cut short: resume after the last record shown, whatever the page
      // says, so nothing dropped here is lost to the next listing.
      PageCut cut = cut_page(page->keys, room);
      for (std::size_t index : cut.kept) listing.records.push_back(std::move(page->records[index]));
      listing.next_marker = cut.resume_after.empty() ? std::optional<std::string>(page->next_marker)
                                                     : std::optional<std::string>(cut.resume_after);
      if (listing.next_marker->empty()) listing.next_marker.reset();
      return listing;
    }
    for (auto& record : page->records) listing.records.push_back(std::move(record));
    if (!page->truncated || page->next_marker.empty()) {
      listing.next_marker.reset();
      return listing;
    }
    listing.next_marker = page->next_marker;
    if (listing.records.size() >= wanted) return listing;
    if (auto fresh = followed.follow(page->next_marker); !fresh) return platform::Unexpected(std::move(fresh).error());
    marker = page->next_marker;
  }
}

}  // namespace zib::kelmor::handler
