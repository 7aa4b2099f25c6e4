#pragma once

// The sources a recursive move deletes from a hierarchical bucket, in the
// order their deletes go: children before the folders that hold them
// (deepest key first, then the longer key, then byte order; stable). Each
// source keeps only its text, where its key starts in it and its ETag, in
// a shared store of blocks of about 1 MiB, not a whole planned item.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zib::jovzib::handler {

class SourceDeleteOrder {
 public:
  struct Source {
    std::string_view text;  // "zib://b/k" or a local path, as planned
    std::string_view key;   // what the order compares
    std::optional<std::string_view> etag;
    bool is_marker() const { return key.ends_with('/'); }
  };

  // Before sort(). `key` is the source's key (see item_uri_key).
  void add(std::string_view source, std::string_view key, const std::optional<std::string>& etag);
  void sort();

  std::size_t size() const { return entries_.size(); }
  Source at(std::size_t index) const;

 private:
  static constexpr std::uint32_t kNoEtag = 0xFFFFFFFF;
  struct Entry {
    std::uint64_t at;  // block << 32 | offset of the source, then the key unless inside it, then the ETag
    std::uint32_t source_length;
    std::uint32_t key_offset;  // from the source's first byte
    std::uint32_t key_length;
    std::uint32_t etag_length;  // kNoEtag: none
  };
  std::string_view bytes_at(const Entry& entry, std::size_t skip, std::size_t length) const;
  std::string_view key_of(const Entry& entry) const {
    return bytes_at(entry, entry.key_offset, entry.key_length);
  }
  std::string& block_with_room(std::size_t bytes);

  std::vector<std::string> blocks_;
  std::vector<Entry> entries_;
};

}  // namespace zib::jovzib::handler
