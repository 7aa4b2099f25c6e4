#include "handler_common/compact_key_set.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace zib::handler_common {
namespace {

std::uint64_t key_hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

void sort_unique(std::vector<std::string>& keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

void append_key(CompactRecordLog& log, std::string_view key) {
  const std::optional<std::string_view> texts[1] = {key};
  log.append(texts, {});
}

bool sorted_contains(const std::vector<std::uint64_t>& hashes, std::uint64_t hash) {
  return std::binary_search(hashes.begin(), hashes.end(), hash);
}

}  // namespace

CompactKeySet::CompactKeySet(std::vector<std::string> keys) : merged_(1, 0) {
  pending_ = std::move(keys);
  merge_pending();
}

bool CompactKeySet::contains(std::string_view key) const {
  const std::uint64_t hash = key_hash(key);
  return sorted_contains(merged_hashes_, hash) || sorted_contains(pending_hashes_, hash);
}

void CompactKeySet::add(std::string key) {
  const std::uint64_t hash = key_hash(key);
  pending_hashes_.insert(std::upper_bound(pending_hashes_.begin(), pending_hashes_.end(), hash), hash);
  pending_.push_back(std::move(key));
}

void CompactKeySet::merge_pending() {
  if (pending_.empty()) return;
  sort_unique(pending_);
  CompactRecordLog merged(1, 0);
  CompactRecordLog::Cursor cursor = merged_.cursor();
  CompactRecord record;
  bool more = cursor.next(record);
  auto next_pending = pending_.begin();
  while (more || next_pending != pending_.end()) {
    const bool take_held =
        more && (next_pending == pending_.end() || *record.texts[0] <= *next_pending);
    if (take_held) {
      if (next_pending != pending_.end() && *record.texts[0] == *next_pending) ++next_pending;
      append_key(merged, *record.texts[0]);
      more = cursor.next(record);
    } else {
      append_key(merged, *next_pending);
      ++next_pending;
    }
  }
  merged_ = std::move(merged);

  std::vector<std::uint64_t> hashes;
  hashes.reserve(merged_hashes_.size() + pending_.size());
  for (const auto& key : pending_) hashes.push_back(key_hash(key));
  std::sort(hashes.begin(), hashes.end());
  const std::size_t held = merged_hashes_.size();
  merged_hashes_.insert(merged_hashes_.end(), hashes.begin(), hashes.end());
  std::inplace_merge(merged_hashes_.begin(), merged_hashes_.begin() + static_cast<std::ptrdiff_t>(held),
                     merged_hashes_.end());
  merged_hashes_.erase(std::unique(merged_hashes_.begin(), merged_hashes_.end()), merged_hashes_.end());
  merged_hashes_.shrink_to_fit();
  std::vector<std::string>().swap(pending_);
  std::vector<std::uint64_t>().swap(pending_hashes_);
}

void CompactKeySet::for_each(const std::function<void(std::string_view)>& visit) const {
  CompactRecordLog::Cursor cursor = merged_.cursor();
  CompactRecord record;
  while (cursor.next(record)) visit(*record.texts[0]);
}

}  // namespace zib::handler_common
