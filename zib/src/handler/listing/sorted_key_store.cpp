#include "zib/src/handler/listing/sorted_key_store.hpp"

#include <algorithm>

namespace zib::jovzib::handler {

namespace {

constexpr std::size_t kKeySetBlockBytes = std::size_t{1} << 20;

}  // namespace

SortedKeyStore::SortedKeyStore(std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) insert(key);
  seal();
}

void SortedKeyStore::insert(std::string_view key) {
  // A key longer than a block gets a block of its own.
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < key.size()) {
    blocks_.emplace_back().reserve(std::max(kKeySetBlockBytes, key.size()));
  }
  std::string& block = blocks_.back();
  places_.push_back({static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(block.size()),
                     static_cast<std::uint32_t>(key.size())});
  block.append(key);
}

void SortedKeyStore::seal() {
  const auto by_key = [this](const Place& a, const Place& b) { return key_of(a) < key_of(b); };
  std::sort(places_.begin(), places_.end(), by_key);
  const auto same_key = [this](const Place& a, const Place& b) { return key_of(a) == key_of(b); };
  places_.erase(std::unique(places_.begin(), places_.end(), same_key), places_.end());
  places_.shrink_to_fit();
}

bool SortedKeyStore::contains(std::string_view key) const {
  const auto found = std::lower_bound(places_.begin(), places_.end(), key,
                                      [this](const Place& place, std::string_view wanted) {
                                        return key_of(place) < wanted;
                                      });
  return found != places_.end() && key_of(*found) == key;
}

std::string_view SortedKeyStore::key_of(const Place& place) const {
  return std::string_view(blocks_[place.block]).substr(place.offset, place.length);
}

}  // namespace zib::jovzib::handler
