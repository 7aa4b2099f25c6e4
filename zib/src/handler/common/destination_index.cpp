/*
 * Turns one bucket's listing into a sorted array without duplicate keys and answers URI lookups on
 * it; the constructor sets up the order that find's binary search relies on.
 */
#include "zib/src/handler/common/destination_index.hpp"

#include <algorithm>

namespace zib::jovzib::handler {

DestinationIndex::DestinationIndex(std::string bucket, std::vector<ListedObject> objects)
    : bucket_(std::move(bucket)), objects_(std::move(objects)) {
  for (auto& object : objects_) object.storage_class.reset();
  // Stability matters: equal keys keep their listing order, so the unique step below retains the
  // first one listed.
  std::stable_sort(objects_.begin(), objects_.end(),
                   [](const ListedObject& a, const ListedObject& b) { return a.key < b.key; });
  objects_.erase(std::unique(objects_.begin(), objects_.end(),
                             [](const ListedObject& a, const ListedObject& b) { return a.key == b.key; }),
                 objects_.end());
  objects_.shrink_to_fit();
}

// The pointer refers into objects_ and is valid only while this index lives unchanged.
const ListedObject* DestinationIndex::find(std::string_view destination_uri) const {
  constexpr std::string_view kScheme = "zib://";
  if (!destination_uri.starts_with(kScheme)) return nullptr;
  destination_uri.remove_prefix(kScheme.size());
  if (!destination_uri.starts_with(bucket_) || destination_uri.substr(bucket_.size(), 1) != "/") return nullptr;
  const std::string_view key = destination_uri.substr(bucket_.size() + 1);
  const auto at = std::lower_bound(objects_.begin(), objects_.end(), key,
                                   [](const ListedObject& object, std::string_view wanted) { return object.key < wanted; });
  return at != objects_.end() && at->key == key ? &*at : nullptr;
}

}  // namespace zib::jovzib::handler
