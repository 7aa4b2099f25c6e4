#pragma once

// The action ids of a planned batch, found again as the items' results come
// in. An action is known by a digest of its operation, source and
// destination (raw bytes, so any key bytes are fine); the index keeps the
// first 16 bytes of that digest beside the id, about 24 bytes an action, and
// never the texts themselves. Several actions may share a digest (the same
// step planned twice): each result takes the lowest id not yet taken.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zib::handler_common {

using ActionDigest = std::array<std::uint8_t, 16>;

// SHA-256 over the three fields, each a presence byte, a big-endian 8-byte
// length and the bytes; the first 16 bytes of it.
ActionDigest planned_action_digest(std::string_view operation, std::string_view source,
                                   std::optional<std::string_view> destination);

class PlannedActionIndex {
 public:
  // While the plan is built; the first take() sorts what was added.
  void add(const ActionDigest& digest, std::uint64_t id);
  // The lowest id of the digest not yet taken, now taken; none when the
  // plan holds no such action or every one was taken already.
  std::optional<std::uint64_t> take(const ActionDigest& digest);

  std::uint64_t size() const { return entries_.size(); }
  // The actions no result took.
  std::uint64_t untaken() const { return entries_.size() - taken_count_; }
  // One past the highest id added (1 when empty); saturates at the top.
  std::uint64_t next_free_id() const { return next_free_id_; }

 private:
  struct Entry {
    ActionDigest digest;
    std::uint64_t id;
  };
  void seal();

  std::vector<Entry> entries_;
  std::vector<bool> taken_;
  std::uint64_t taken_count_ = 0;
  std::uint64_t next_free_id_ = 1;
  bool sealed_ = false;
};

}  // namespace zib::handler_common
