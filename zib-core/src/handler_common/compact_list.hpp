#pragma once

// A list of records kept in a compact record log (compact_record_log.hpp)
// and read back in order, for the records a batch holds until its end: the
// `Codec` says how one item becomes texts and numbers and back:
//   static constexpr std::size_t kTexts, kNumbers;
//   static void append(CompactRecordLog& log, const Item& item);
//   static Item decode(CompactRecord& record);  // may move the texts out
// Only forward iteration: a range-for, or to_vector() where a caller needs
// the items at hand.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <vector>

#include "handler_common/compact_record_log.hpp"

namespace zib::handler_common {

template <typename Item, typename Codec>
class CompactList {
 public:
  CompactList() : log_(Codec::kTexts, Codec::kNumbers) {}

  void push_back(const Item& item) { Codec::append(log_, item); }
  std::size_t size() const { return static_cast<std::size_t>(log_.size()); }
  bool empty() const { return log_.empty(); }

  class iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = const Item*;
    using reference = const Item&;

    iterator() = default;
    const Item& operator*() const { return *current_; }
    const Item* operator->() const { return &*current_; }
    iterator& operator++() {
      advance();
      return *this;
    }
    void operator++(int) { advance(); }
    // Only an iterator at the end equals another at the end.
    bool operator==(const iterator& other) const { return !current_ && !other.current_; }

   private:
    friend class CompactList;
    explicit iterator(const CompactRecordLog& log) : cursor_(log.cursor()) { advance(); }
    void advance() {
      if (cursor_ && cursor_->next(record_)) {
        current_ = Codec::decode(record_);
      } else {
        current_.reset();
      }
    }
    std::optional<CompactRecordLog::Cursor> cursor_;
    CompactRecord record_;
    std::optional<Item> current_;
  };

  iterator begin() const { return iterator(log_); }
  iterator end() const { return iterator(); }

  std::vector<Item> to_vector() const {
    std::vector<Item> items;
    items.reserve(size());
    for (const Item& item : *this) items.push_back(item);
    return items;
  }

 private:
  CompactRecordLog log_;
};

}  // namespace zib::handler_common
