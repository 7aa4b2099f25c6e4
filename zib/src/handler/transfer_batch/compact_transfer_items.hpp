#pragma once

// The planned transfers of a large batch, held in a compact record log
// (see handler_common/compact_record_log.hpp) instead of one TransferItem
// each: the texts of neighbouring items share their heads, so a tree of a
// million files costs tens of megabytes, not a gigabyte. Items come back
// whole, one at a time, in the order they were added.

#include <cstdint>

#include "handler_common/compact_record_log.hpp"
#include "zib/src/handler/transfer_batch/transfer_items.hpp"

namespace zib::jovzib::handler {

class CompactTransferItems {
 public:
  CompactTransferItems();

  void push_back(const TransferItem& item);

  std::uint64_t size() const { return log_.size(); }
  bool empty() const { return log_.empty(); }
  std::uint64_t total_bytes() const { return total_bytes_; }

  class Cursor {
   public:
    // The next item into `item`; false after the last.
    bool next(TransferItem& item);

   private:
    friend class CompactTransferItems;
    explicit Cursor(handler_common::CompactRecordLog::Cursor records) : records_(std::move(records)) {}
    handler_common::CompactRecordLog::Cursor records_;
    handler_common::CompactRecord record_;
  };
  Cursor cursor() const { return Cursor(log_.cursor()); }

 private:
  handler_common::CompactRecordLog log_;
  std::uint64_t total_bytes_ = 0;
};

}  // namespace zib::jovzib::handler
