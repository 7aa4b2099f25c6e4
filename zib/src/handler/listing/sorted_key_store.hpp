#pragma once

// A set of keys built once and then asked about: every key's bytes in a
// shared store of blocks of about 1 MiB and twelve bytes of place per key,
// instead of a tree node and a string each. Sorted once by byte order, then
// found by binary search on the exact bytes, so no two keys are ever taken
// for one another.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zib::jovzib::handler {

class SortedKeyStore {
 public:
  SortedKeyStore() = default;
  // These keys, sealed.
  SortedKeyStore(std::initializer_list<std::string_view> keys);

  // Before seal(); the same key twice is kept once.
  void insert(std::string_view key);
  // Sorts the keys; insert() may follow, and then seal() again.
  void seal();
  // After seal().
  bool contains(std::string_view key) const;
  std::size_t size() const { return places_.size(); }

 private:
  struct Place {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t length;
  };
  std::string_view key_of(const Place& place) const;

  std::vector<std::string> blocks_;
  std::vector<Place> places_;
};

}  // namespace zib::jovzib::handler
