/*
 * Packs the bytes of many sources into large string blocks and sorts small entries that point into
 * them. Adding appends bytes and one entry, sorting moves entries and leaves the bytes in place,
 * and reading cuts views out of a block, so those views must not outlive the object.
 */
#include "zib/src/handler/transfer_batch/source_delete_order.hpp"

#include <algorithm>

#include "zib/src/handler/targets/targets.hpp"

namespace zib::jovzib::handler {

namespace {

constexpr std::size_t kOrderBlockBytes = std::size_t{1} << 20;

}  // namespace

// Starts a new block when the last one lacks room, so appending the counted bytes does not outgrow
// the reservation. A source that needs more than kOrderBlockBytes gets a block of its full size.
std::string& SourceDeleteOrder::block_with_room(std::size_t bytes) {
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < bytes) {
    blocks_.emplace_back().reserve(std::max(kOrderBlockBytes, bytes));
  }
  return blocks_.back();
}

void SourceDeleteOrder::add(std::string_view source, std::string_view key, const std::optional<std::string>& etag) {
  // The key of a remote source is the tail of its text; a key that is not
  // is stored after the text.
  const bool key_inside = source.ends_with(key);
  const bool keep_etag = etag.has_value();
  const std::size_t bytes = source.size() + (key_inside ? 0 : key.size()) + (keep_etag ? etag->size() : 0);
  std::string& block = block_with_room(bytes);
  Entry entry{};
  // Taken after block_with_room, which may add a block, and before the appends: with 100 bytes
  // used in the third block it is (2 << 32) | 100.
  entry.at = (static_cast<std::uint64_t>(blocks_.size() - 1) << 32) | block.size();
  entry.source_length = static_cast<std::uint32_t>(source.size());
  entry.key_offset = static_cast<std::uint32_t>(key_inside ? source.size() - key.size() : source.size());
  entry.key_length = static_cast<std::uint32_t>(key.size());
  entry.etag_length = keep_etag ? static_cast<std::uint32_t>(etag->size()) : kNoEtag;
  block.append(source);
  if (!key_inside) block.append(key);
  if (keep_etag) block.append(*etag);
  entries_.push_back(entry);
}

void SourceDeleteOrder::sort() {
  std::stable_sort(entries_.begin(), entries_.end(),
                   [this](const Entry& a, const Entry& b) { return children_first_less(key_of(a), key_of(b)); });
  entries_.shrink_to_fit();
}

SourceDeleteOrder::Source SourceDeleteOrder::at(std::size_t index) const {
  const Entry& entry = entries_[index];
  Source source;
  source.text = bytes_at(entry, 0, entry.source_length);
  source.key = key_of(entry);
  if (entry.etag_length != kNoEtag) {
    // The ETag follows whichever ends later: 11 for a key inside an 11-byte source, 14 when a
    // 3-byte key is stored behind it.
    const std::size_t after_key = std::max<std::size_t>(entry.source_length, entry.key_offset + entry.key_length);
    source.etag = bytes_at(entry, after_key, entry.etag_length);
  }
  return source;
}

std::string_view SourceDeleteOrder::bytes_at(const Entry& entry, std::size_t skip, std::size_t length) const {
  const std::string& block = blocks_[static_cast<std::size_t>(entry.at >> 32)];
  return std::string_view(block).substr(static_cast<std::size_t>(entry.at & 0xFFFFFFFFu) + skip, length);
}

}  // namespace zib::jovzib::handler
