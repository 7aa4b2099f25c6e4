#pragma once

// Stable 64-bit names for files that a later run must find again
// (checkpoints, part files): SipHash-1-3 with an all-zero key over a byte
// stream built field by field. A text is its UTF-8 bytes and one byte 0xFF;
// an optional text is 8 little-endian bytes 0 (absent) or 1 (present), then
// the text when present; a flag is one byte 0 or 1; numbers are
// little-endian.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zib::handler_common {

class TaskHasher {
 public:
  TaskHasher& text(std::string_view value);
  TaskHasher& optional_text(const std::optional<std::string>& value);
  TaskHasher& flag(bool value);
  TaskHasher& u64(std::uint64_t value);
  // 16 bytes: the low half first.
  TaskHasher& u128(std::uint64_t high, std::uint64_t low);

  std::uint64_t finish() const;
  // The hash as exactly 16 lower-case hexadecimal digits.
  std::string hex() const;

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// 16 lower-case hexadecimal digits, zero-padded.
std::string hash_hex16(std::uint64_t hash);

}  // namespace zib::handler_common
