#include "zib/src/handler/listing/destination_index.hpp"

#include <algorithm>

namespace zib::jovzib::handler {

namespace {

constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
// Marks a text that was not kept, so an empty text (length 0) stays distinct from none. The
// longest text kept is therefore 65534 bytes.
constexpr std::uint16_t kAbsent = 0xFFFF;

// A text kept only when it fits the length field; longer ones count as absent.
std::optional<std::string_view> kept_text(bool keep, const std::optional<std::string>& text) {
  if (!keep || !text || text->size() >= kAbsent) return std::nullopt;
  return std::string_view(*text);
}

}  // namespace

DestinationIndex::DestinationIndex(std::string bucket, std::string prefix, bool keep_etags_and_times)
    : bucket_(std::move(bucket)), prefix_(std::move(prefix)), keep_etags_and_times_(keep_etags_and_times) {}

// Uses an empty prefix, so whole keys are stored, and seals at once; after the other constructor
// the caller adds and seals.
DestinationIndex::DestinationIndex(std::string bucket, const std::vector<ListedObject>& objects)
    : DestinationIndex(std::move(bucket), "", true) {
  for (const auto& object : objects) add(object);
  seal();
}

std::string& DestinationIndex::block_with_room(std::size_t bytes) {
  // With 1048500 bytes in the block, 100 more would pass 1048576 and open a new one. An object's
  // texts are never split across blocks, and a set larger than a block raises the limit to its own
  // size.
  if (blocks_.empty() || blocks_.back().size() + bytes > std::max(kBlockBytes, bytes)) {
    blocks_.emplace_back().reserve(std::max(kBlockBytes, bytes));
  }
  return blocks_.back();
}

void DestinationIndex::add(const ListedObject& object) {
  if (!object.key.starts_with(prefix_)) return;
  const std::string_view key = std::string_view(object.key).substr(prefix_.size());
  if (key.size() > UINT32_MAX) return;
  const auto etag = kept_text(keep_etags_and_times_, object.etag);
  const auto time = kept_text(keep_etags_and_times_, object.last_modified);
  std::string& block = block_with_room(key.size() + (etag ? etag->size() : 0) + (time ? time->size() : 0));
  Entry entry{};
  entry.size = object.size;
  // Block number in the high 32 bits, offset in the low: block 2, offset 5 gives 0x200000005. The
  // offset must be taken before the appends below move the end.
  entry.at = (static_cast<std::uint64_t>(blocks_.size() - 1) << 32) | block.size();
  entry.key_length = static_cast<std::uint32_t>(key.size());
  entry.etag_length = etag ? static_cast<std::uint16_t>(etag->size()) : kAbsent;
  entry.time_length = time ? static_cast<std::uint16_t>(time->size()) : kAbsent;
  // No separators are stored: find() relies on this order, key, ETag, time, and on the lengths to
  // cut them apart.
  block.append(key);
  if (etag) block.append(*etag);
  if (time) block.append(*time);
  entries_.push_back(entry);
}

std::string_view DestinationIndex::bytes_of(const Entry& entry, std::size_t skip, std::size_t length) const {
  const std::string& block = blocks_[static_cast<std::size_t>(entry.at >> 32)];
  return std::string_view(block).substr(static_cast<std::size_t>(entry.at & 0xFFFFFFFFu) + skip, length);
}

void DestinationIndex::seal() {
  // Stable, so that of equal keys the first added comes first and stays.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [this](const Entry& a, const Entry& b) { return key_of(a) < key_of(b); });
  entries_.erase(std::unique(entries_.begin(), entries_.end(),
                             [this](const Entry& a, const Entry& b) { return key_of(a) == key_of(b); }),
                 entries_.end());
}

std::optional<ListedObject> DestinationIndex::find(std::string_view destination_uri) const {
  constexpr std::string_view kScheme = "zib://";
  if (!destination_uri.starts_with(kScheme)) return std::nullopt;
  destination_uri.remove_prefix(kScheme.size());
  if (!destination_uri.starts_with(bucket_) || destination_uri.substr(bucket_.size(), 1) != "/") return std::nullopt;
  std::string_view key = destination_uri.substr(bucket_.size() + 1);
  if (!key.starts_with(prefix_)) return std::nullopt;
  key.remove_prefix(prefix_.size());
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                                   [this](const Entry& entry, std::string_view wanted) { return key_of(entry) < wanted; });
  // lower_bound gives the first key not less than the wanted one, which may be a different key.
  if (at == entries_.end() || key_of(*at) != key) return std::nullopt;
  ListedObject found;
  found.key = prefix_ + std::string(key);
  found.size = at->size;
  std::size_t skip = at->key_length;
  if (at->etag_length != kAbsent) {
    found.etag = std::string(bytes_of(*at, skip, at->etag_length));
    skip += at->etag_length;
  }
  if (at->time_length != kAbsent) found.last_modified = std::string(bytes_of(*at, skip, at->time_length));
  return found;
}

}  // namespace zib::jovzib::handler
