/*
 * Packs transfer items into rows of a record log and rebuilds them through a cursor. Writing and
 * reading use the same enum positions, so a new field needs a place in an enum, in push_back and
 * in next.
 */
#include "zib/src/handler/transfer_batch/compact_transfer_items.hpp"

#include <array>

namespace zib::jovzib::handler {

namespace {

// The fields of a record, in log order.
enum TextField : std::size_t { kRelativeKey, kSource, kDestination, kEtag, kLastModified, kRefused, kTextFields };
// An optional checksum takes two slots: a crc64 of 0 is stored as 1, 0 and a missing one as 0, 0.
enum NumberField : std::size_t { kSize, kHasCrc64, kCrc64, kNumberFields };

// The view borrows the item's string, so it must not outlive the item.
std::optional<std::string_view> view_of(const std::optional<std::string>& text) {
  return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

}  // namespace

CompactTransferItems::CompactTransferItems() : log_(kTextFields, kNumberFields) {}

void CompactTransferItems::push_back(const TransferItem& item) {
  const std::array<std::optional<std::string_view>, kTextFields> texts{
      item.relative_key, item.source, item.destination, view_of(item.etag), view_of(item.last_modified),
      view_of(item.refused)};
  const std::array<std::uint64_t, kNumberFields> numbers{item.size, item.crc64 ? 1u : 0u, item.crc64.value_or(0)};
  log_.append(texts, numbers);
  total_bytes_ += item.size;
}

bool CompactTransferItems::Cursor::next(TransferItem& item) {
  if (!records_.next(record_)) return false;
  // Required texts fall back to "", while the optional ones stay empty.
  auto& texts = record_.texts;
  item.relative_key = std::move(texts[kRelativeKey]).value_or("");
  item.source = std::move(texts[kSource]).value_or("");
  item.destination = std::move(texts[kDestination]).value_or("");
  item.etag = std::move(texts[kEtag]);
  item.last_modified = std::move(texts[kLastModified]);
  item.refused = std::move(texts[kRefused]);
  item.size = record_.numbers[kSize];
  item.crc64 = record_.numbers[kHasCrc64] != 0 ? std::optional<std::uint64_t>(record_.numbers[kCrc64]) : std::nullopt;
  return true;
}

}  // namespace zib::jovzib::handler
