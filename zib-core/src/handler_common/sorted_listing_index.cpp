/*
 * Packs many small texts into a few large strings and sorts only fixed-size records that point
 * into them. add appends the bytes and a record, seal orders the records and drops duplicates, and
 * at turns a record back into views. Reading in key order therefore needs a seal after the last
 * add.
 */
#include "handler_common/sorted_listing_index.hpp"

#include <algorithm>

namespace zib::handler_common {
namespace {

constexpr std::size_t kIndexBlockBytes = std::size_t{1} << 20;

}  // namespace

void SortedListingIndex::add(std::string_view key, std::string_view tag,
                             const std::array<std::uint64_t, 3>& numbers) {
  const std::size_t needed = key.size() + tag.size();
  // A block is never filled past its reserved capacity, so its bytes do not move as it grows. Key
  // and tag stay in one block; a pair larger than the usual size gets a block of its own.
  if (blocks_.empty() || blocks_.back().size() + needed > blocks_.back().capacity()) {
    blocks_.emplace_back();
    blocks_.back().reserve(std::max(kIndexBlockBytes, needed));
  }
  std::string& block = blocks_.back();
  // Recorded before the appends, while the block's size is still the key's offset. In a fresh
  // block, key "a/b" with tag "x1" gets offset 0, and the next entry offset 5.
  entries_.push_back(Entry{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.size()),
                           static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(tag.size()), numbers});
  block.append(key);
  block.append(tag);
}

std::string_view SortedListingIndex::key_of(const Entry& entry) const {
  return std::string_view(blocks_[entry.block]).substr(entry.offset, entry.key_size);
}

void SortedListingIndex::seal() {
  // The place of an entry's bytes follows the order of the adds, so it
  // breaks ties as a stable sort would, without a stable sort's buffer.
  std::sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
    if (const auto order = key_of(a).compare(key_of(b)); order != 0) return order < 0;
    return a.block != b.block ? a.block < b.block : a.offset < b.offset;
  });
  // unique keeps the first record of each run. The dropped records' bytes stay in the blocks.
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [this](const Entry& a, const Entry& b) { return key_of(a) == key_of(b); }),
                 entries_.end());
}

ListingEntry SortedListingIndex::at(std::size_t index) const {
  const Entry& entry = entries_[index];
  const std::string_view block(blocks_[entry.block]);
  return ListingEntry{block.substr(entry.offset, entry.key_size),
                      block.substr(entry.offset + entry.key_size, entry.tag_size), entry.numbers};
}

}  // namespace zib::handler_common
