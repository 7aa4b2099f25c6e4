#pragma once

// The entries of a large listing gathered in any order and read back in
// the byte order of their keys. An entry is its key bytes, one more text
// (an entity tag, say) and three numbers: the texts are stored back to
// back in blocks of about 1 MiB and the entry itself is a 40-byte record,
// instead of a record of strings of its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zib::handler_common {

struct ListingEntry {
  std::string_view key;
  std::string_view tag;
  std::array<std::uint64_t, 3> numbers{};
};

class SortedListingIndex {
 public:
  void add(std::string_view key, std::string_view tag, const std::array<std::uint64_t, 3>& numbers);
  // Sorts the entries by key; of entries with the same key, the one added
  // first stays. Entries added afterwards need another seal().
  void seal();

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // Valid while the index lives and is not sealed again.
  ListingEntry at(std::size_t index) const;

 private:
  struct Entry {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t key_size;
    std::uint32_t tag_size;
    std::array<std::uint64_t, 3> numbers;
  };
  std::string_view key_of(const Entry& entry) const;

  std::vector<std::string> blocks_;
  std::vector<Entry> entries_;
};

}  // namespace zib::handler_common
