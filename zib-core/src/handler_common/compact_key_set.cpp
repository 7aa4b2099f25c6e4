#include "handler_common/compact_key_set.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>
#include <cstring>

#include "platform/crypto/sha256.hpp"

namespace zib::handler_common {
namespace {

// The first 128 bits of the key's SHA-256: a look-up that finds a digest
// finds its key, whatever names a tree holds (a 64-bit hash could let a
// crafted or unlucky name pass for a finished one and be skipped).
KeyDigest key_digest(std::string_view key) {
  const std::string bytes = platform::sha256_bytes(key);
  KeyDigest digest{};
  std::memcpy(digest.data(), bytes.data(), sizeof(digest));
  return digest;
}

void sort_unique(std::vector<std::string>& keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
}

constexpr std::size_t kPieces = 4;

void append_key(CompactRecordLog& log, std::string_view key, std::string_view field_ends) {
  std::optional<std::string_view> texts[kPieces];
  for (std::size_t piece = 0; piece + 1 < kPieces; ++piece) {
    const std::size_t end = field_ends.empty() ? std::string_view::npos : key.find_first_of(field_ends);
    if (end == std::string_view::npos) break;
    texts[piece] = key.substr(0, end + 1);
    key.remove_prefix(end + 1);
  }
  texts[kPieces - 1] = key;
  log.append(texts, {});
}

// The key of a record, put together from its pieces into `key`.
const std::string& joined_key(const CompactRecord& record, std::string& key) {
  key.clear();
  for (const auto& piece : record.texts) {
    if (piece) key.append(*piece);
  }
  return key;
}

bool sorted_contains(const std::vector<KeyDigest>& hashes, const KeyDigest& hash) {
  return std::binary_search(hashes.begin(), hashes.end(), hash);
}

// The name of a versioned key: the text before its last mark; none when the
// key has no mark (or no mark is used).
std::optional<std::string_view> versioned_name(std::string_view key, std::optional<char> mark) {
  if (!mark) return std::nullopt;
  const std::size_t at = key.rfind(*mark);
  if (at == std::string_view::npos) return std::nullopt;
  return key.substr(0, at);
}

// The names of the versioned keys among `keys`, sorted.
std::vector<std::string_view> sorted_names(const std::vector<std::string>& keys, std::optional<char> mark) {
  std::vector<std::string_view> names;
  for (const auto& key : keys) {
    if (auto name = versioned_name(key, mark)) names.push_back(*name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void remove_sorted(std::vector<KeyDigest>& hashes, std::vector<KeyDigest> gone) {
  if (gone.empty()) return;
  std::sort(gone.begin(), gone.end());
  std::vector<KeyDigest> kept;
  kept.reserve(hashes.size());
  std::set_difference(hashes.begin(), hashes.end(), gone.begin(), gone.end(), std::back_inserter(kept));
  hashes = std::move(kept);
}

}  // namespace

CompactKeySet::CompactKeySet(std::vector<std::string> keys, std::string_view field_ends,
                             std::optional<char> version_mark)
    : field_ends_(field_ends), version_mark_(version_mark), merged_(kPieces, 0) {
  pending_ = std::move(keys);
  merge_pending();
}

bool CompactKeySet::contains(std::string_view key) const {
  const KeyDigest hash = key_digest(key);
  return sorted_contains(merged_hashes_, hash) || sorted_contains(pending_hashes_, hash);
}

void CompactKeySet::add(std::string key) {
  const KeyDigest hash = key_digest(key);
  pending_hashes_.insert(std::upper_bound(pending_hashes_.begin(), pending_hashes_.end(), hash), hash);
  pending_.push_back(std::move(key));
}

void CompactKeySet::merge_pending() {
  if (pending_.empty()) return;
  sort_unique(pending_);
  const std::vector<std::string_view> replacing = sorted_names(pending_, version_mark_);
  // A merged key whose name an added key of another version has.
  const auto replaced = [&](const std::string& key) {
    const auto name = versioned_name(key, version_mark_);
    return name && std::binary_search(replacing.begin(), replacing.end(), *name) &&
           !std::binary_search(pending_.begin(), pending_.end(), key);
  };
  std::vector<KeyDigest> dropped;
  CompactRecordLog merged(kPieces, 0);
  CompactRecordLog::Cursor cursor = merged_.cursor();
  CompactRecord record;
  std::string held_key;
  bool more = cursor.next(record);
  if (more) joined_key(record, held_key);
  auto next_pending = pending_.begin();
  std::uint64_t taken = 0;
  while (more || next_pending != pending_.end()) {
    const bool take_held = more && (next_pending == pending_.end() || held_key <= *next_pending);
    if (take_held) {
      if (next_pending != pending_.end() && held_key == *next_pending) ++next_pending;
      if (replaced(held_key)) {
        dropped.push_back(key_digest(held_key));
      } else {
        append_key(merged, held_key, field_ends_);
      }
      more = cursor.next(record);
      if (more) joined_key(record, held_key);
      // The old keys go as the new log takes them, so a merge never holds
      // the set twice.
      if (++taken % 4096 == 0) merged_.release_blocks_read_by(cursor);
    } else {
      append_key(merged, *next_pending, field_ends_);
      ++next_pending;
    }
  }
  merged_ = std::move(merged);
  remove_sorted(merged_hashes_, std::move(dropped));

  std::vector<KeyDigest> hashes;
  hashes.reserve(pending_.size());
  for (const auto& key : pending_) hashes.push_back(key_digest(key));
  std::sort(hashes.begin(), hashes.end());
  const std::size_t held = merged_hashes_.size();
  merged_hashes_.insert(merged_hashes_.end(), hashes.begin(), hashes.end());
  std::inplace_merge(merged_hashes_.begin(), merged_hashes_.begin() + static_cast<std::ptrdiff_t>(held),
                     merged_hashes_.end());
  merged_hashes_.erase(std::unique(merged_hashes_.begin(), merged_hashes_.end()), merged_hashes_.end());
  merged_hashes_.shrink_to_fit();
  std::vector<std::string>().swap(pending_);
  std::vector<KeyDigest>().swap(pending_hashes_);
}

void CompactKeySet::for_each(const std::function<void(std::string_view)>& visit) const {
  CompactRecordLog::Cursor cursor = merged_.cursor();
  CompactRecord record;
  std::string key;
  while (cursor.next(record)) visit(joined_key(record, key));
}

}  // namespace zib::handler_common
