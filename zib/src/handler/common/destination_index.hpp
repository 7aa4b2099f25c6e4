#pragma once

// What a sync destination prefix holds, for the comparison of each source
// item with it: the listed objects of one bucket, taken over from the
// listing (never copied), sorted by key once and found by binary search.
// Only what the comparison and the delete phase read is kept: key, size,
// ETag and last-modified time.

#include <string>
#include <string_view>
#include <vector>

#include "zib/src/handler/common/listing.hpp"

namespace zib::jovzib::handler {

class DestinationIndex {
 public:
  DestinationIndex() = default;
  DestinationIndex(std::string bucket, std::vector<ListedObject> objects);

  // The object a "zib://{bucket}/{key}" destination names; none for another
  // bucket, a text that is no such URI, or a key not listed.
  const ListedObject* find(std::string_view destination_uri) const;
  // Sorted by key, each key once (the first listed wins).
  const std::vector<ListedObject>& objects() const { return objects_; }
  const std::string& bucket() const { return bucket_; }

 private:
  std::string bucket_;
  std::vector<ListedObject> objects_;
};

}  // namespace zib::jovzib::handler
