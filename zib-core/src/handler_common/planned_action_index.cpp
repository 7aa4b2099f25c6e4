/*
 * Matches results to planned action ids through a sorted array of short digests. add appends
 * entries, the first take sorts them, and later takes search by bisection. entries_ and taken_ are
 * parallel arrays, so whatever reorders one must reorder the other. Adding after a take is allowed
 * and costs another sort at the next take.
 */
#include "handler_common/planned_action_index.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>

#include "platform/crypto/sha256.hpp"

namespace zib::handler_common {

namespace {

// The length prefix keeps "ab" + "c" apart from "a" + "bc", and the presence byte keeps a missing
// destination apart from an empty one.
void append_field(std::string& bytes, std::optional<std::string_view> field) {
  if (!field) {
    bytes += '\0';
    return;
  }
  bytes += '\1';
  const std::uint64_t length = field->size();
  for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((length >> shift) & 0xFF);
  bytes.append(*field);
}

}  // namespace

ActionDigest planned_action_digest(std::string_view operation, std::string_view source,
                                   std::optional<std::string_view> destination) {
  std::string bytes;
  // 27 is three fields of 1 presence byte and 8 length bytes; an absent destination uses less.
  bytes.reserve(operation.size() + source.size() + (destination ? destination->size() : 0) + 27);
  append_field(bytes, operation);
  append_field(bytes, source);
  append_field(bytes, destination);
  const std::string full = platform::sha256_bytes(bytes);
  ActionDigest digest{};
  std::memcpy(digest.data(), full.data(), std::min(full.size(), digest.size()));
  return digest;
}

void PlannedActionIndex::add(const ActionDigest& digest, std::uint64_t id) {
  entries_.push_back({digest, id});
  taken_.push_back(false);
  sealed_ = false;
  // id + 1 would wrap to 0 here, so the top value is stored and then stays.
  if (id == UINT64_MAX) {
    next_free_id_ = UINT64_MAX;
  } else if (next_free_id_ != UINT64_MAX) {
    next_free_id_ = std::max(next_free_id_, id + 1);
  }
}

void PlannedActionIndex::seal() {
  const auto by_digest_then_id = [](const Entry& a, const Entry& b) {
    return std::tie(a.digest, a.id) < std::tie(b.digest, b.id);
  };
  // With nothing taken all flags are false, so the entries can be sorted alone.
  if (taken_count_ == 0) {
    std::sort(entries_.begin(), entries_.end(), by_digest_then_id);
  } else {
    // Added after results came in: the taken flags move with their entries.
    std::vector<std::pair<Entry, bool>> marked;
    marked.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) marked.emplace_back(entries_[i], taken_[i]);
    std::sort(marked.begin(), marked.end(),
              [&](const auto& a, const auto& b) { return by_digest_then_id(a.first, b.first); });
    for (std::size_t i = 0; i < marked.size(); ++i) {
      entries_[i] = marked[i].first;
      taken_[i] = marked[i].second;
    }
  }
  entries_.shrink_to_fit();
  taken_.shrink_to_fit();
  sealed_ = true;
}

std::optional<std::uint64_t> PlannedActionIndex::take(const ActionDigest& digest) {
  if (!sealed_) seal();
  // Comparing digests only lands on the first entry of the digest, which the sort made its lowest
  // id. With ids 4 and 9 planned, successive takes give 4, 9, then nothing.
  auto at = std::lower_bound(entries_.begin(), entries_.end(), digest,
                             [](const Entry& entry, const ActionDigest& wanted) { return entry.digest < wanted; });
  for (; at != entries_.end() && at->digest == digest; ++at) {
    const auto position = static_cast<std::size_t>(at - entries_.begin());
    if (taken_[position]) continue;
    taken_[position] = true;
    ++taken_count_;
    return at->id;
  }
  return std::nullopt;
}

}  // namespace zib::handler_common
