#pragma once

// What a sync destination prefix holds, for the comparison of each source
// item with it. Objects are added as the listing pages come in and kept
// compact: the key below the prefix in a shared byte store, the size, and
// (only when the comparison reads them, between two remote sides) the ETag
// and the last-modified time; no per-object strings or JSON. Sorted once,
// then found by binary search. The first object added under a key wins.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zib/src/handler/listing/listing.hpp"

namespace zib::jovzib::handler {

class DestinationIndex {
 public:
  // `prefix` in directory form ("" for the bucket root).
  DestinationIndex(std::string bucket, std::string prefix, bool keep_etags_and_times);
  // An index of these objects, with ETags and times.
  DestinationIndex(std::string bucket, const std::vector<ListedObject>& objects);

  // Objects whose key does not start with the prefix are passed over.
  void add(const ListedObject& object);
  // Before the first find().
  void seal();

  // The object a "zib://{bucket}/{prefix}{key}" destination names, with its
  // size and what else the index keeps; none for another bucket or prefix,
  // a text that is no such URI, or a key not listed.
  std::optional<ListedObject> find(std::string_view destination_uri) const;
  std::uint64_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint64_t size;
    std::uint64_t at;  // block << 32 | offset of the key, then ETag, then time
    std::uint32_t key_length;
    std::uint16_t etag_length;  // 0xFFFF: none
    std::uint16_t time_length;  // 0xFFFF: none
  };
  std::string_view bytes_of(const Entry& entry, std::size_t skip, std::size_t length) const;
  std::string_view key_of(const Entry& entry) const { return bytes_of(entry, 0, entry.key_length); }
  std::string& block_with_room(std::size_t bytes);

  std::string bucket_;
  std::string prefix_;
  bool keep_etags_and_times_ = false;
  std::vector<std::string> blocks_;
  std::vector<Entry> entries_;
};

}  // namespace zib::jovzib::handler
