/*
 * Packs records into a chain of byte blocks, storing each text as a difference from the same
 * field's last text, and unpacks them in one forward pass. The writer and the cursor each keep
 * their own copy of the last texts; both must go through the same updates in the same order, or
 * later texts decode wrongly. A record never straddles two blocks, but its differences may refer
 * to a text in the block before.
 */
#include "handler_common/compact_record_log.hpp"

#include <algorithm>

namespace zib::handler_common {

namespace {

constexpr std::size_t kLogBlockBytes = std::size_t{1} << 20;

// Seven bits per byte, lowest first, with the high bit set while more follow: 300 becomes 0xAC
// 0x02, and a value below 128 takes one byte.
void put_varint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  }
  out += static_cast<char>(value);
}

std::uint64_t get_varint(std::string_view bytes, std::size_t& offset) {
  std::uint64_t value = 0;
  // Ends at the last byte of the block or after ten bytes, even if the high bit still promises
  // more, and keeps the bits gathered so far.
  for (int shift = 0; offset < bytes.size() && shift < 64; shift += 7) {
    const auto byte = static_cast<std::uint8_t>(bytes[offset++]);
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) break;
  }
  return value;
}

std::size_t shared_head(std::string_view a, std::string_view b) {
  const auto limit = std::min(a.size(), b.size());
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(limit), b.begin()).first -
                                  a.begin());
}

}  // namespace

CompactRecordLog::CompactRecordLog(std::size_t text_fields, std::size_t number_fields)
    : text_fields_(text_fields), number_fields_(number_fields), previous_(text_fields) {}

std::string& CompactRecordLog::writable_block() {
  if (blocks_.empty() || blocks_.back().size() >= kLogBlockBytes) {
    if (!blocks_.empty()) blocks_.back().shrink_to_fit();
    // A block closes only after reaching the limit, so its last record may run past it; the extra
    // 4096 bytes let a modest overshoot fit without moving the block.
    blocks_.emplace_back().reserve(kLogBlockBytes + 4096);
  }
  return blocks_.back();
}

// Each text: 0 when absent, else 1 + the length shared with the field's
// last text, then the length of the rest and the rest. An absent text
// shares nothing with the next one.
void CompactRecordLog::append(std::span<const std::optional<std::string_view>> texts,
                              std::span<const std::uint64_t> numbers) {
  std::string& out = writable_block();
  for (std::size_t field = 0; field < text_fields_; ++field) {
    const auto text = field < texts.size() ? texts[field] : std::nullopt;
    std::string& previous = previous_[field];
    if (!text) {
      put_varint(out, 0);
      previous.clear();
      continue;
    }
    const std::size_t shared = shared_head(previous, *text);
    // After "a/b1", the text "a/b2" shares three bytes and is stored as 4, 1 and "2". An empty
    // text is 1, 0 and so stays distinct from an absent one.
    put_varint(out, shared + 1);
    put_varint(out, text->size() - shared);
    out.append(text->substr(shared));
    previous.assign(*text);
  }
  for (std::size_t field = 0; field < number_fields_; ++field) {
    put_varint(out, field < numbers.size() ? numbers[field] : 0);
  }
  ++count_;
}

std::uint64_t CompactRecordLog::byte_size() const {
  std::uint64_t bytes = 0;
  for (const auto& block : blocks_) bytes += block.capacity();
  return bytes;
}

void CompactRecordLog::release_blocks_read_by(const Cursor& cursor) {
  for (std::size_t block = 0; block < cursor.block_ && block < blocks_.size(); ++block) {
    // Swapping gives the memory back, which clear() need not do, and the emptied string keeps its
    // place, so the cursor's block index stays right.
    if (blocks_[block].capacity() != 0) std::string().swap(blocks_[block]);
  }
}

CompactRecordLog::Cursor::Cursor(const CompactRecordLog& log) : log_(&log), previous_(log.text_fields_) {}

bool CompactRecordLog::Cursor::next(CompactRecord& record) {
  while (block_ < log_->blocks_.size() && offset_ >= log_->blocks_[block_].size()) {
    ++block_;
    offset_ = 0;
  }
  if (block_ >= log_->blocks_.size()) return false;
  const std::string_view bytes = log_->blocks_[block_];
  record.texts.resize(log_->text_fields_);
  record.numbers.resize(log_->number_fields_);
  for (std::size_t field = 0; field < log_->text_fields_; ++field) {
    std::string& previous = previous_[field];
    const std::uint64_t tag = get_varint(bytes, offset_);
    if (tag == 0) {
      previous.clear();
      record.texts[field].reset();
      continue;
    }
    // Both lengths are capped, at the last text and at the bytes left, so that resize() cannot pad
    // with zero bytes and offset_ cannot run past the block.
    const auto shared = std::min<std::size_t>(static_cast<std::size_t>(tag - 1), previous.size());
    const auto rest = std::min<std::size_t>(static_cast<std::size_t>(get_varint(bytes, offset_)),
                                            bytes.size() - std::min(offset_, bytes.size()));
    previous.resize(shared);
    previous.append(bytes.substr(offset_, rest));
    offset_ += rest;
    record.texts[field] = previous;
  }
  for (auto& number : record.numbers) number = get_varint(bytes, offset_);
  return true;
}

}  // namespace zib::handler_common
