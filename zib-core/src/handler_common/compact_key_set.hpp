#pragma once

// The keys of the finished items of a long batch, kept compact: the keys
// live sorted and without repeats in a compact record log (a few bytes per
// key of one tree), each with a 128-bit digest (of its SHA-256) in a sorted
// vector for the look-ups, and keys added since the last merge wait in a
// small list until merge_pending() folds them in. Look-ups compare digests,
// which no two different keys share in practice, crafted names included.
//
// With a version mark, a key is a name and a version (the name ends at the
// key's last mark): a key added replaces, at the merge that folds it in,
// the merged keys of the same name, so one item that changed from run to
// run keeps one key, that of the version last added.
//
// Not safe for concurrent use, with one exception: once merged, the keys
// may be read with for_each() by one thread while another adds keys or
// looks them up, as long as no merge runs meanwhile.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "handler_common/compact_record_log.hpp"

namespace zib::handler_common {

using KeyDigest = std::array<std::uint64_t, 2>;

class CompactKeySet {
 public:
  // `keys` in any order, repeats allowed.
  explicit CompactKeySet(std::vector<std::string> keys = {}, std::string_view field_ends = {},
                         std::optional<char> version_mark = std::nullopt);

  bool contains(std::string_view key) const;
  void add(std::string key);
  bool has_pending() const { return !pending_.empty(); }
  // Merged keys only.
  std::uint64_t merged_size() const { return merged_.size(); }

  // Folds the added keys into the sorted ones.
  void merge_pending();
  // Every merged key, in byte order.
  void for_each(const std::function<void(std::string_view)>& visit) const;

 private:
  std::string field_ends_;
  std::optional<char> version_mark_;
  CompactRecordLog merged_;
  std::vector<KeyDigest> merged_hashes_;   // sorted
  std::vector<std::string> pending_;
  std::vector<KeyDigest> pending_hashes_;  // sorted
};

}  // namespace zib::handler_common
